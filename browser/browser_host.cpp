// Implemented host methods: see browser_host.hpp.
#include "browser/browser_host.hpp"

#include "engine/json.hpp"
#include "engine/log.hpp"
#include "framework/host_classes.hpp"
#include "framework/jni_descriptor.hpp"
#include "framework/maker_pages.hpp"
#include "host/creative_wrapper_entry.hpp"

#include <emscripten.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

namespace fs = std::filesystem;

// Hands the file's bytes to the user: the share sheet where the browser can share files, else a download.
// clang-format off
EM_JS(void, tavit_offer_download, (const char* pathText, const char* nameText), {
    const path = UTF8ToString(pathText), name = UTF8ToString(nameText);
    const bytes = FS.readFile(path);
    const blob = new Blob([bytes], {type: 'image/png'});
    const download = () => {
        const link = document.createElement('a');
        link.href = URL.createObjectURL(blob);
        link.download = name;
        document.body.appendChild(link);
        link.click();
        setTimeout(() => { URL.revokeObjectURL(link.href); link.remove(); }, 10000);
    };
    try {
        const file = new File([blob], name, {type: 'image/png'});
        // Sharing is tried only where the browser accepts this very file and the main pointer is
        // coarse, such as a finger; a mouse-driven desktop gets the download even if it could
        // share. The share ends later through its promise, so a rejected one falls back to the
        // download from there, and the return keeps both from happening at once.
        if (navigator.canShare && navigator.canShare({files: [file]}) && window.matchMedia('(pointer: coarse)').matches) {
            navigator.share({files: [file]}).catch(download);
            return;
        }
    } catch (e) {}
    download();
});
// clang-format on

// clang-format off
EM_JS(void, tavit_analytics, (const char* nameText, const char* paramsJson), {
    if (typeof window.tavitAnalytics === 'function') {
        // The parameters cross from C++ as JSON text and reach the page's function as an object.
        // An exception thrown by that function stops here, so it cannot break into the C++ call
        // that logged the event.
        try { window.tavitAnalytics(UTF8ToString(nameText), JSON.parse(UTF8ToString(paramsJson))); } catch (e) {}
    }
});
// clang-format on

namespace {

constexpr const char* kAnalyticsFile = "analytics.jsonl";

// One instance is shared by the bridge's handlers. The parameters gather here across addParameter
// calls until the next logEvent takes them; the engine is borrowed, not owned.
struct HostState {
    eng::Engine* engine = nullptr;
    std::map<std::string, std::string> pendingParameters;
};

// Headless: <data>/pictures/<name>, else <stem>-2.<ext>, ... whichever is free, written whole.
bool copyIntoPictures(eng::Engine& engine, const std::string& source, const std::string& fileName, std::string& out) {
    const auto bytes = eng::FileSystem::readFile(source);
    const std::string dir = engine.files().writablePath() + "pictures/";
    if (!bytes || !eng::FileSystem::createDirectories(dir)) {
        ENG_LOG(Error, "HOST", "copyFileToSD: cannot copy %s into %s", source.c_str(), dir.c_str());
        return false;
    }
    // With "cat.png" the names tried are cat.png, cat-2.png, cat-3.png and so on up to
    // cat-9999.png; if all are taken the result is false and nothing is written.
    const fs::path base(fileName);
    for (int n = 1; n < 10000; ++n) {
        const std::string candidate =
            dir + (n == 1 ? fileName : base.stem().string() + "-" + std::to_string(n) + base.extension().string());
        std::error_code ec;
        if (fs::exists(candidate, ec)) {
            continue;
        }
        if (!eng::FileSystem::writeFileAtomic(candidate, *bytes)) {
            ENG_LOG(Error, "HOST", "copyFileToSD: cannot write %s", candidate.c_str());
            return false;
        }
        // Set only once the file is written, so the caller may use the path only after a true
        // result.
        out = candidate;
        return true;
    }
    return false;
}

void copyFileToSD(HostState& state, const std::vector<eng::HostArg>& args) {
    // Must come first: std::get below throws if an argument holds anything but a string.
    if (!eng::checkStringArgs(args, 2, "copyFileToSD")) {
        return;
    }
    const std::string& fullPath = std::get<std::string>(args[0]);
    // Only the last part of the name counts: "a/b.png" becomes "b.png", while "a/" leaves an empty
    // name, which is refused below.
    const std::string fileName = fs::path(std::get<std::string>(args[1])).filename().string();
    eng::Engine& engine = *state.engine;
    if (fileName.empty() || fileName == "." || fileName == "..") {
        ENG_LOG(Error, "HOST", "copyFileToSD: \"%s\" names no file; nothing copied",
                std::get<std::string>(args[1]).c_str());
        return;
    }
    // The app only hands over its own saved drawings, which live in the data folder.
    std::error_code ec;
    // Both paths are normalised as text before they are compared. With the data folder /data/,
    // "/data/x/../page.png" gives "page.png", and "/shots/a.png" gives "../shots/a.png", whose
    // leading ".." shows that it lies outside.
    const fs::path relative = fs::path(fullPath).lexically_normal().lexically_relative(
        fs::path(engine.files().writablePath()).lexically_normal());
    // The empty test has to precede the look at the first element. The data folder itself gives
    // "." and is turned away as not being a regular file.
    if (relative.empty() || *relative.begin() == ".." || !fs::is_regular_file(fullPath, ec)) {
        ENG_LOG(Error, "HOST", "copyFileToSD: %s is not a file of the data folder; nothing copied", fullPath.c_str());
        return;
    }
    if (engine.headless()) {
        std::string copied;
        if (!copyIntoPictures(engine, fullPath, fileName, copied)) {
            // A failed copy has already been logged; the app's success entry point is not called
            // for it.
            return;
        }
        engine.recordFileWritten(copied);
        CreativeWrapperEntry::onCopyFileToSDSuccess("Saved to " + copied);
        return;
    }
    // This returns once the share or download has been started, so the app hears back without
    // waiting for the user's choice.
    tavit_offer_download(fullPath.c_str(), fileName.c_str());
    CreativeWrapperEntry::onCopyFileToSDSuccess("Saved to your downloads as " + fileName);
}

// Sends the gathered parameters with one event, in two shapes. For event "save" with page = "3",
// the headless line is {"t":1.5,"event":"save","params":{"page":"3"}} at time 1.5, while the
// page's function gets the name separately and just {"page":"3"}.
void logEvent(HostState& state, const std::vector<eng::HostArg>& args) {
    if (!eng::checkStringArgs(args, 1, "logEvent")) {
        return;
    }
    const std::string name = std::get<std::string>(args[0]);
    const bool headless = state.engine->headless();
    eng::JsonWriter out;
    out.beginObject();
    if (headless) {
        out.key("t").value(state.engine->director().time());
        out.key("event").value(name);
        out.key("params").beginObject();
    }
    for (const auto& [key, value] : state.pendingParameters) {
        out.key(key).value(value);
    }
    // Closes "params", which was opened only when headless; the two conditions must stay in step
    // or the JSON is unbalanced.
    if (headless) {
        out.endObject();
    }
    out.endObject();
    // Cleared before either way out, so parameters never carry over to the next event, even when
    // the file cannot be opened.
    state.pendingParameters.clear();
    if (!headless) {
        tavit_analytics(name.c_str(), out.str().c_str());
        return;
    }
    const std::string path = state.engine->files().writablePath() + kAnalyticsFile;
    // Opened for appending and closed again for each event, so earlier lines are kept and none
    // waits in an open buffer.
    if (std::FILE* file = std::fopen(path.c_str(), "a")) {
        std::fprintf(file, "%s\n", out.str().c_str());
        std::fclose(file);
    } else {
        ENG_LOG(Warning, "HOST", "analytics: cannot append to %s; event %s dropped", path.c_str(), name.c_str());
    }
}

} // namespace

void registerWebHost(eng::Engine& engine) {
    // Each handler captures this pointer by value, so the state lives on after this function
    // returns, for as long as a handler does.
    auto state = std::make_shared<HostState>();
    state->engine = &engine;
    eng::HostBridge& host = engine.host();
    const std::string none = jniDescriptor({}, JniType::Void);
    const std::string twoStrings = jniDescriptor({JniType::String, JniType::String}, JniType::Void);
    const std::string oneString = jniDescriptor({JniType::String}, JniType::Void);
    host.registerStatic(kCreativeWrapperClass, "showRate", none, [state](const std::vector<eng::HostArg>&) {
        state->engine->urls().open(makerAddress(kStorePage));
    });
    host.registerStatic(kCreativeWrapperClass, "showMore", none, [state](const std::vector<eng::HostArg>&) {
        state->engine->urls().open(makerAddress(kAppsPage));
    });
    host.registerStatic(kCreativeWrapperClass, "showMail", none, [state](const std::vector<eng::HostArg>&) {
        state->engine->urls().open("mailto:" + makerAddress(kMailAddress));
    });
    host.registerStatic(kCreativeWrapperClass, "copyFileToSD", twoStrings,
                        [state](const std::vector<eng::HostArg>& args) { copyFileToSD(*state, args); });
    host.registerStatic(
        kFirebaseWrapperClass, "addParameter", twoStrings, [state](const std::vector<eng::HostArg>& args) {
            if (eng::checkStringArgs(args, 2, "addParameter")) {
                // A key given twice before the event keeps its last value.
                state->pendingParameters[std::get<std::string>(args[0])] = std::get<std::string>(args[1]);
            }
        });
    host.registerStatic(kFirebaseWrapperClass, "logEvent", oneString,
                        [state](const std::vector<eng::HostArg>& args) { logEvent(*state, args); });
}
