// Implemented host methods:
//   [X] CreativeWrapper showRate, showMore, showMail   (open-URL service; http(s) and mailto only)
//   [X] CreativeWrapper copyFileToSD                   (file name only, from inside the data folder, no overwrite)
//   [X] FirebaseWrapper addParameter, logEvent         (JSON lines in <data>/analytics.jsonl)
#include "desktop/desktop_host.hpp"

#include "engine/json.hpp"
#include "engine/log.hpp"
#include "framework/host_classes.hpp"
#include "framework/jni_descriptor.hpp"
#include "host/creative_wrapper_entry.hpp"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kAnalyticsFile = "analytics.jsonl";
constexpr const char* kHeadlessPicturesFolder = "pictures";
constexpr const char* kCopyFailedTitle = "Picture not copied";

std::string withSeparator(std::string dir) {
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

// The user's pictures folder: XDG_PICTURES_DIR from the environment or from user-dirs.dirs, else ~/Pictures.
std::string xdgPicturesDir() {
    if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env) {
        return env;
    }
    const char* homeEnv = std::getenv("HOME");
    const std::string home = homeEnv ? homeEnv : "";
    const char* configEnv = std::getenv("XDG_CONFIG_HOME");
    const std::string config = configEnv && *configEnv ? configEnv : home + "/.config";
    std::ifstream dirs(config + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(dirs, line)) {
        if (line.rfind(key, 0) != 0) {
            continue;
        }
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        if (value.rfind("$HOME", 0) == 0) {
            value = home + value.substr(5);
        }
        if (!value.empty() && value.front() == '/') {
            return value;
        }
    }
    return home + "/Pictures";
}

// Writes `source` to `target` (a new file) and flushes it to the disk; false, with nothing left behind, when a
// read or a write fails (a full disk among them).
bool writeWholeCopy(const fs::path& source, const fs::path& target) {
    std::FILE* in = std::fopen(source.c_str(), "rb");
    if (!in) {
        return false;
    }
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    bool ok = fd >= 0;
    char buffer[1 << 16];
    while (ok) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, in);
        for (std::size_t done = 0; ok && done < got;) {
            const ssize_t put = ::write(fd, buffer + done, got - done);
            ok = put > 0;
            done += ok ? static_cast<std::size_t>(put) : 0;
        }
        if (got < sizeof buffer) {
            ok = ok && !std::ferror(in);
            break;
        }
    }
    std::fclose(in);
    ok = ok && ::fsync(fd) == 0;
    if (fd >= 0 && ::close(fd) != 0) {
        ok = false;
    }
    if (!ok) {
        ::unlink(target.c_str());
    }
    return ok;
}

// Why a copy failed, in words for the family.
std::string failureReason(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return "the disk is full";
    case EACCES:
    case EPERM:
    case EROFS:
        return "the folder cannot be written to";
    default: {
        // The system's words, as the rest of a sentence.
        std::string words = std::strerror(error);
        if (!words.empty()) {
            words[0] = char(std::tolower(static_cast<unsigned char>(words[0])));
        }
        return words;
    }
    }
}

// A path below `dir`: "<stem>.<ext>", else "<stem>-2.<ext>", "<stem>-3.<ext>", ... whichever is still free.
// The copy is first written whole under a hidden temporary name in the same folder and then linked to its name:
// link() never replaces a file that exists, so an earlier copy (or one that appears between the test and the
// link) is never lost, and a reader of the folder sees no picture or the whole one, also when the app is killed
// or the disk fills during the copy. On failure `why` holds the reason, in words for the family.
bool copyWithoutOverwrite(const fs::path& source, const fs::path& dir, const std::string& fileName, fs::path& out,
                          std::string& why) {
    const fs::path base(fileName);
    const std::string stem = base.stem().string();
    const std::string ext = base.extension().string();
    const fs::path partial = dir / ("." + fileName + ".partial-" + std::to_string(::getpid()));
    ::unlink(partial.c_str()); // left by an earlier run of this process id that was killed
    if (!writeWholeCopy(source, partial)) {
        why = failureReason(errno);
        ENG_LOG(Error, "HOST", "copyFileToSD: cannot write a copy of %s into %s: %s", source.c_str(), dir.c_str(),
                std::strerror(errno));
        return false;
    }
    bool linked = false, failed = false;
    for (int n = 1; n < 10000 && !linked && !failed; ++n) {
        const fs::path candidate = dir / (n == 1 ? fileName : stem + "-" + std::to_string(n) + ext);
        if (::link(partial.c_str(), candidate.c_str()) == 0) {
            out = candidate;
            linked = true;
        } else if (errno != EEXIST) {
            why = failureReason(errno);
            ENG_LOG(Error, "HOST", "copyFileToSD: cannot copy to %s: %s", candidate.c_str(), std::strerror(errno));
            failed = true;
        }
    }
    ::unlink(partial.c_str());
    if (!linked && !failed) {
        why = "every name for the picture is taken";
        ENG_LOG(Error, "HOST", "copyFileToSD: no free name for %s in %s", fileName.c_str(), dir.c_str());
    }
    return linked;
}

// The process id in the hidden name a copy is written under, ".<file name>.partial-<pid>"; nullopt for any
// other name.
std::optional<long> partialCopyOwner(std::string_view name) {
    constexpr std::string_view kMark = ".partial-";
    const std::size_t mark = name.rfind(kMark);
    if (name.size() < 2 || name.front() != '.' || mark == std::string_view::npos || mark <= 1) {
        return std::nullopt;
    }
    const std::string_view pid = name.substr(mark + kMark.size());
    if (pid.empty() || pid.size() > 10 || pid.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    const long id = std::stol(std::string(pid));
    return id > 0 ? std::optional<long>(id) : std::nullopt;
}

// True when `path` lies inside `dir` (both made absolute, with . and .. and links resolved).
bool isInside(const fs::path& path, const fs::path& dir) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    const fs::path d = fs::weakly_canonical(fs::absolute(dir, ec), ec);
    const fs::path rel = p.lexically_relative(d);
    return !rel.empty() && *rel.begin() != ".." && *rel.begin() != ".";
}

// Opens `path` to append to it, never through a symlink: a link in its place is replaced by a new file.
std::FILE* openForAppending(const std::string& path) {
    constexpr int kFlags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(path.c_str(), kFlags, 0644);
    if (fd < 0 && errno == ELOOP && ::unlink(path.c_str()) == 0) {
        ENG_LOG(Warning, "HOST", "analytics: %s was a symlink; replaced by a file of its own", path.c_str());
        fd = ::open(path.c_str(), kFlags | O_EXCL, 0644);
    }
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
    if (!file && fd >= 0) {
        ::close(fd);
    }
    return file;
}

struct HostState {
    eng::Engine* engine = nullptr;
    DesktopHostOptions options;
    std::map<std::string, std::string> pendingParameters;
};

// What the box after a save says. In a window, in words a parent understands: the Pictures folder and the
// picture's name (a folder given with --pictures is named as it is). Headless runs keep the whole path, which the
// tests and the reference logs read.
std::string savedMessage(eng::Engine& engine, const DesktopHostOptions& options, const fs::path& copied) {
    const std::string name = copied.filename().string();
    if (engine.headless()) {
        return "Saved to " + copied.string();
    }
    if (options.picturesDir.empty()) {
        return "Saved in your Pictures folder, in " + copied.parent_path().filename().string() + ", as " + name;
    }
    return "Saved in " + copied.parent_path().string() + " as " + name;
}

void copyFileToSD(HostState& state, const std::vector<eng::HostArg>& args) {
    if (!eng::checkStringArgs(args, 2, "copyFileToSD")) {
        return;
    }
    const std::string& fullPath = std::get<std::string>(args[0]);
    const std::string& name = std::get<std::string>(args[1]);
    eng::Engine& engine = *state.engine;

    // Only the last part of the name is used for the copy, so the name cannot point elsewhere in the file system.
    const std::string fileName = fs::path(name).filename().string();
    if (fileName.empty() || fileName == "." || fileName == "..") {
        ENG_LOG(Error, "HOST", "copyFileToSD: \"%s\" names no file; nothing copied", name.c_str());
        return;
    }
    // The app only hands over its own saved drawings, which live in the data folder.
    if (!isInside(fullPath, engine.files().writablePath())) {
        ENG_LOG(Error, "HOST", "copyFileToSD: %s is outside the data folder; nothing copied", fullPath.c_str());
        return;
    }
    std::error_code ec;
    if (!fs::is_regular_file(fullPath, ec)) {
        ENG_LOG(Error, "HOST", "copyFileToSD: %s is not a file; nothing copied", fullPath.c_str());
        return;
    }
    const fs::path dir = desktopPicturesDir(engine, state.options);
    // The app's own notice is about its own saved file; the copy's failure is told here, by the host that knows.
    auto tellFailure = [&engine, &dir](const std::string& reason) {
        std::string folder = dir.string();
        while (folder.size() > 1 && folder.back() == '/') {
            folder.pop_back();
        }
        engine.messageBox().show(kCopyFailedTitle, "Could not copy the picture into " + folder + ": " + reason);
    };
    fs::create_directories(dir, ec);
    if (ec) {
        ENG_LOG(Error, "HOST", "copyFileToSD: cannot create %s: %s", dir.c_str(), ec.message().c_str());
        tellFailure("the folder cannot be made");
        return;
    }
    fs::path copied;
    std::string why;
    if (!copyWithoutOverwrite(fullPath, dir, fileName, copied, why)) {
        tellFailure(why);
        return;
    }
    engine.recordFileWritten(copied.string());
    CreativeWrapperEntry::onCopyFileToSDSuccess(savedMessage(engine, state.options, copied));
}

void logEvent(HostState& state, const std::vector<eng::HostArg>& args) {
    if (!eng::checkStringArgs(args, 1, "logEvent")) {
        return;
    }
    eng::JsonWriter line;
    line.beginObject();
    line.key("t").value(state.engine->director().time());
    line.key("event").value(std::get<std::string>(args[0]));
    line.key("params").beginObject();
    for (const auto& [key, value] : state.pendingParameters) {
        line.key(key).value(value);
    }
    line.endObject();
    line.endObject();
    state.pendingParameters.clear();

    const std::string path = state.engine->files().writablePath() + kAnalyticsFile;
    std::FILE* file = openForAppending(path);
    if (!file) {
        ENG_LOG(Warning, "HOST", "analytics: cannot append to %s; event %s dropped", path.c_str(),
                std::get<std::string>(args[0]).c_str());
        return;
    }
    std::fprintf(file, "%s\n", line.str().c_str());
    std::fclose(file);
}

} // namespace

std::string desktopPicturesDir(eng::Engine& engine, const DesktopHostOptions& options) {
    if (!options.picturesDir.empty()) {
        return withSeparator(options.picturesDir);
    }
    if (engine.headless()) {
        // Headless runs (tests, the tour, the monkey) never write into a home folder.
        return engine.files().writablePath() + kHeadlessPicturesFolder + "/";
    }
    return withSeparator(withSeparator(xdgPicturesDir()) + engine.config().appName);
}

void registerDesktopHost(eng::Engine& engine, const DesktopHostOptions& options) {
    // What earlier runs killed during a write left behind: their temporary files in the data folder (settings,
    // saved pictures) and the hidden partial copies in the pictures folder.
    eng::FileSystem::removeOrphanedTemporaries(engine.files().writablePath());
    eng::FileSystem::removeOrphanedTemporaries(desktopPicturesDir(engine, options), partialCopyOwner);
    auto state = std::make_shared<HostState>();
    state->engine = &engine;
    state->options = options;
    eng::HostBridge& host = engine.host();
    const std::string none = jniDescriptor({}, JniType::Void);
    const std::string twoStrings = jniDescriptor({JniType::String, JniType::String}, JniType::Void);
    const std::string oneString = jniDescriptor({JniType::String}, JniType::Void);

    // The maker's addresses are read from the settings at each call, so a build can point them elsewhere without
    // a rebuild; the options hold the defaults.
    auto setting = [state](const char* key, const std::string& fallback) {
        return state->engine->settings().getString(key, fallback);
    };
    host.registerStatic(kCreativeWrapperClass, "showRate", none, [state, setting](const std::vector<eng::HostArg>&) {
        state->engine->urls().open(setting(kStorePageUrlKey, state->options.storePageUrl));
    });
    host.registerStatic(kCreativeWrapperClass, "showMore", none, [state, setting](const std::vector<eng::HostArg>&) {
        state->engine->urls().open(setting(kAppsPageUrlKey, state->options.appsPageUrl));
    });
    host.registerStatic(kCreativeWrapperClass, "showMail", none, [state, setting](const std::vector<eng::HostArg>&) {
        state->engine->urls().open("mailto:" + setting(kMailAddressKey, state->options.mailAddress));
    });
    host.registerStatic(kCreativeWrapperClass, "copyFileToSD", twoStrings,
                        [state](const std::vector<eng::HostArg>& args) { copyFileToSD(*state, args); });
    host.registerStatic(
        kFirebaseWrapperClass, "addParameter", twoStrings, [state](const std::vector<eng::HostArg>& args) {
            if (eng::checkStringArgs(args, 2, "addParameter")) {
                state->pendingParameters[std::get<std::string>(args[0])] = std::get<std::string>(args[1]);
            }
        });
    host.registerStatic(kFirebaseWrapperClass, "logEvent", oneString,
                        [state](const std::vector<eng::HostArg>& args) { logEvent(*state, args); });
}
