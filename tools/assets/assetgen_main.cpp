// assetgen: draws, speaks and synthesises the whole demo pack from the manifest.
//
//   assetgen --manifest FILE --out DIR --font FILE --font-licence FILE [--sheets DIR] [--threads N]
//
// Every manifest row must be claimed by exactly one producer (a picture rule, a colouring picture,
// the speaker, the synthesiser or the font copy); a row nobody can make is an error, and so is a
// file that comes out at a size the manifest does not allow. Work is spread over threads; all
// speech runs on one of them because espeak-ng is a single engine. Output bytes depend only on
// the manifest and the sources: no time stamps, fixed Ogg stream serial numbers.
#include "audio.hpp"
#include "coloring_book.hpp"
#include "contact_sheet.hpp"
#include "draw_kit.hpp"
#include "manifest.hpp"
#include "pack_checker.hpp"
#include "pictures.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

namespace fs = std::filesystem;
using namespace assets;

namespace {

// One quality for every sound; changing it changes the bytes of all the encoded files.
constexpr float kVorbisQuality = 0.3f;

// One piece of work for whichever thread takes it. The run function may refer to locals of main,
// which outlive it because main joins the pool before returning.
struct Job {
    std::string title;
    double weight = 1; // rough cost, heavy jobs are started first
    std::function<void()> run;
};

// Guards both stderr and g_errors, since jobs fail on several threads at once. main reads the list
// without it only after the pool is joined.
std::mutex g_logMutex;
std::vector<std::string> g_errors;

// Notes the error and returns; it neither throws nor stops other jobs. One run so reports as many
// problems as it can, and the list decides the exit status at the end.
void fail(const std::string& text) {
    std::lock_guard lock(g_logMutex);
    std::fprintf(stderr, "ASSETGEN: %s\n", text.c_str());
    g_errors.push_back(text);
}

// A 32-bit FNV-1a hash of the path, wrapping on overflow: the same path gives the same serial in
// every run, so the Ogg bytes repeat. Reading the characters as unsigned keeps bytes above 127
// from being sign-extended.
std::uint32_t streamSerial(const std::string& path) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : path)
        h = (h ^ c) * 16777619u;
    return h;
}

// A folder that already exists is no error, so each writer may call this for its own file. On
// failure it has already reported, and callers just return.
bool prepare(const fs::path& file) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        fail("cannot create folder " + file.parent_path().string() + ": " + ec.message());
        return false;
    }
    return true;
}

void writePicture(const ManifestRow& row, const fs::path& root, const RgbaImage& image) {
    const fs::path file = root / row.path;
    if (!prepare(file))
        return;
    std::string error;
    if (!writePng(file.string(), image, &error)) {
        fail(row.path + ": " + error);
        return;
    }
    // The written file is checked against its row; a mismatch is reported, but the file stays on
    // disk.
    for (const auto& p : checkFile(row, file.string()))
        fail(p.path + ": " + p.what);
}

void writeSound(const ManifestRow& row, const fs::path& root, const Pcm& pcm) {
    const fs::path file = root / row.path;
    if (!prepare(file))
        return;
    // An empty sound is reported here and never reaches the encoder.
    if (pcm.samples.empty()) {
        fail(row.path + ": no samples");
        return;
    }
    std::string error;
    if (!writeOggVorbis(file.string(), pcm, kVorbisQuality, streamSerial(row.path), &error)) {
        fail(row.path + ": " + error);
        return;
    }
    for (const auto& p : checkFile(row, file.string()))
        fail(p.path + ": " + p.what);
}

// True only when the file was copied. Overwriting lets a second run into the same output folder
// succeed.
bool copyFile(const std::string& from, const fs::path& to) {
    if (!prepare(to))
        return false;
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        fail("cannot copy " + from + " to " + to.string() + ": " + ec.message());
        return false;
    }
    return true;
}

// Turns a manifest path into the synthesiser's name: "sfx/song2_tavit_velora.ogg" becomes
// "song2_tavit_velora". Only the leading folder and the ending go; deeper folders stay in the
// name.
std::string soundName(const std::string& path) {
    std::string name = path;
    if (name.rfind("sfx/", 0) == 0)
        name = name.substr(4);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ogg") == 0)
        name.resize(name.size() - 4);
    return name;
}

} // namespace

int main(int argc, char** argv) {
    std::string manifestFile, outDir, sheetDir, fontFile, licenceFile;
    // hardware_concurrency() may return 0 when the count is unknown, so at least two threads are
    // used unless --threads says otherwise.
    int threads = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
    for (int i = 1; i < argc; ++i) {
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it as an option. False when the option is the last argument.
        auto value = [&](std::string& target) {
            if (i + 1 >= argc)
                return false;
            target = argv[++i];
            return true;
        };
        bool ok = true;
        if (!std::strcmp(argv[i], "--manifest"))
            ok = value(manifestFile);
        else if (!std::strcmp(argv[i], "--out"))
            ok = value(outDir);
        else if (!std::strcmp(argv[i], "--sheets"))
            ok = value(sheetDir);
        else if (!std::strcmp(argv[i], "--font"))
            ok = value(fontFile);
        else if (!std::strcmp(argv[i], "--font-licence"))
            ok = value(licenceFile);
        else if (!std::strcmp(argv[i], "--threads") && i + 1 < argc)
            threads = std::clamp(std::atoi(argv[++i]), 1, 64);
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "usage: assetgen --manifest FILE --out DIR --font FILE --font-licence FILE [--sheets "
                                 "DIR] [--threads N]\n");
            return 2;
        }
    }
    // Only --sheets and --threads may be left out.
    if (manifestFile.empty() || outDir.empty() || fontFile.empty() || licenceFile.empty()) {
        std::fprintf(
            stderr,
            "usage: assetgen --manifest FILE --out DIR --font FILE --font-licence FILE [--sheets DIR] [--threads N]\n");
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    const auto manifest = loadManifest(manifestFile);
    if (!manifest)
        return 2;
    // Set once before any worker starts. The same file is what the manifest's font rows are copied
    // from.
    setLabelFontFile(fontFile);
    const fs::path root(outDir);

    // Jobs keep pointers to these rules, so they are all added before the first lookup and left
    // alone afterwards.
    PictureRules rules;
    addInterfacePictures(rules);
    addScenePictures(rules);
    addSongPictures(rules);
    addGamePictures(rules);

    std::vector<Job> jobs;
    std::set<std::string> claimed;
    // False in two cases: the path is not in the manifest, which is an error, or another producer
    // has it already, which is not reported here.
    auto claim = [&](const std::string& path) {
        if (!manifest->find(path)) {
            fail("produces " + path + ", which the manifest does not list");
            return false;
        }
        return claimed.insert(path).second;
    };

    // Colouring pictures: each drawing yields its regions, outline and thumbnail together.
    for (const auto& picture : coloringCatalogue()) {
        const int k = picture.number;
        // Regions come first and in catalogue order, so paths[r] belongs to render.regions[r] in
        // the job below.
        std::vector<std::string> paths;
        for (const auto& region : picture.regions)
            paths.push_back(coloringRegionPath(k, region.name));
        paths.push_back(coloringOutlinePath(k));
        paths.push_back(coloringThumbnailPath(k));
        bool all = true;
        // claim() stands on the left so that it runs for every path; the other way round, the
        // first failure would skip the rest and their errors would go unreported.
        for (const auto& p : paths)
            all = claim(p) && all;
        if (!all)
            continue;
        // k and paths are copied because they end with this turn of the loop; manifest and root
        // are used by reference and live until the pool is joined.
        jobs.push_back({"colouring picture " + std::to_string(k), 8, [&, k, paths] {
                            // The row exists: a picture gets a job only when all its paths were
                            // claimed, and claim() refuses a path the manifest lacks.
                            const ManifestRow* thumbRow = manifest->find(coloringThumbnailPath(k));
                            const auto render = renderColoringPicture(k, thumbRow->width, thumbRow->height);
                            for (size_t r = 0; r < render.regions.size(); ++r)
                                writePicture(*manifest->find(paths[r]), root, render.regions[r]);
                            writePicture(*manifest->find(coloringOutlinePath(k)), root, render.outline);
                            writePicture(*thumbRow, root, render.thumbnail);
                        }});
    }

    std::vector<const ManifestRow*> spoken;
    for (const auto& row : manifest->rows) {
        // The colouring pictures took their rows above, so no painter is looked up for them.
        if (claimed.count(row.path))
            continue;
        if (row.isPicture()) {
            int number = 0;
            // find() also fills in number, which is handed to the rule's painter when the job
            // runs.
            const PictureRule* rule = rules.find(row.path, number);
            if (!rule) {
                fail(row.path + ": no painter draws this picture");
                continue;
            }
            claim(row.path);
            // Counted in pixels: 1024 by 768 is 786432 and counts as big, 600 by 600 is 360000 and
            // does not.
            const bool big = row.width * row.height > 400000;
            jobs.push_back({row.path, big ? 2.0 : 0.2, [&, rule, number, r = &row] {
                                Canvas canvas(r->width, r->height);
                                rule->paint(canvas, number);
                                writePicture(*r, root, canvas.toImage());
                            }});
        } else if (row.isSound()) {
            claim(row.path);
            if (!row.spokenWords().empty()) {
                // Set aside for the single speech job instead of getting a job each.
                spoken.push_back(&row);
                continue;
            }
            const std::string name = soundName(row.path);
            jobs.push_back({row.path, name == "song2_tavit_velora" ? 20 : (row.kind == AssetKind::Music ? 6 : 0.5),
                            [&, name, r = &row] {
                                const auto pcm = synthesizeSound(name);
                                if (!pcm) {
                                    fail(r->path + ": the synthesiser has no sound called " + name);
                                    return;
                                }
                                writeSound(*r, root, *pcm);
                            }});
        } else if (row.kind == AssetKind::Font) {
            claim(row.path);
            jobs.push_back({row.path, 0.1, [&, r = &row] {
                                if (copyFile(fontFile, root / r->path))
                                    for (const auto& p : checkFile(*r, (root / r->path).string()))
                                        fail(p.path + ": " + p.what);
                            }});
        } else if (row.kind == AssetKind::Page) {
            // Written by hand, kept beside the manifest under the same path.
            claim(row.path);
            // The source is looked up from the manifest's own folder, not from the working folder.
            const fs::path source = fs::path(manifestFile).parent_path() / row.path;
            jobs.push_back({row.path, 0.1, [&, source, r = &row] { copyFile(source.string(), root / r->path); }});
        } else if (row.kind == AssetKind::Text) {
            claim(row.path);
            // Every text row receives the licence file given on the command line.
            jobs.push_back({row.path, 0.1, [&, r = &row] { copyFile(licenceFile, root / r->path); }});
        }
    }
    if (!spoken.empty()) {
        // The largest weight of all, so speech starts first and does not run on alone after the
        // other threads have finished.
        jobs.push_back({"speech", 30, [&] {
                            // Made inside the job, so the engine is set up and used on one thread.
                            Speaker speaker;
                            if (!speaker.ready()) {
                                fail("espeak-ng is not available; no spoken prompts made");
                                return;
                            }
                            for (const ManifestRow* row : spoken) {
                                // Only an AtMost row limits the length; for other rows 0 is passed
                                // on.
                                const double limit = row->sizeRule == SizeRule::AtMost ? row->seconds : 0;
                                const bool withCue = row->description.find("chime") != std::string::npos ||
                                                     row->description.find("boop") != std::string::npos;
                                const double cueLength = withCue ? 0.35 : 0;
                                // The cue uses up part of the allowed time: a limit of 2 s with a
                                // cue leaves 1.65 s for the voice.
                                Pcm voice = speaker.say(row->spokenWords(), limit > 0 ? limit - cueLength : 0);
                                if (withCue) {
                                    // Built at the voice's sample rate so that the two can be
                                    // mixed. If the description has both words, the chime wins.
                                    Pcm out = synthesizeCue(
                                        row->description.find("chime") != std::string::npos ? "win" : "wrong",
                                        voice.rate);
                                    mixInto(out, voice, cueLength, 1.0f);
                                    voice = std::move(out);
                                }
                                writeSound(*row, root, voice);
                            }
                        }});
    }
    // Heaviest first, so that long jobs do not begin when the others are nearly done; equal
    // weights keep the order they were added in.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.weight > b.weight; });

    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic next++ hands each index to exactly one thread, so jobs need no lock to be
        // shared out. A thread stops at its first index past the end.
        for (size_t i = next++; i < jobs.size(); i = next++)
            jobs[i].run();
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back(work);
    // From here on no job is running, so the clean-up, the contact sheets and the error count see
    // finished work.
    for (auto& t : pool)
        t.join();
    // Files left from an older manifest would make a pack that passes here and differs elsewhere:
    // remove what the manifest no longer lists, inside the pack's own four folders only.
    for (const char* folder : {"gfx", "sfx", "fonts", "internal"}) {
        std::error_code ec;
        if (!fs::is_directory(root / folder, ec))
            continue;
        // Names are collected first and deleted afterwards, so the folder is not changed while it
        // is being walked.
        std::vector<fs::path> stale;
        // The path is made relative to the root with forward slashes, such as "gfx/a.png", to
        // match the manifest's way of writing it.
        for (const auto& entry : fs::recursive_directory_iterator(root / folder, ec))
            if (entry.is_regular_file() && !manifest->find(fs::relative(entry.path(), root).generic_string()))
                stale.push_back(entry.path());
        for (const auto& file : stale) {
            std::fprintf(stderr, "ASSETGEN: removing %s, which the manifest no longer lists\n", file.c_str());
            fs::remove(file, ec);
        }
    }
    // Covers drawing, sound and the removal of stale files, but not the contact sheets, which are
    // in allSeconds.
    const double genSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    int sheets = 0;
    if (!sheetDir.empty())
        sheets = writeContactSheets(*manifest, outDir, sheetDir, threads);
    const double allSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("assetgen: %zu files into %s in %.1f s on %d threads; %d contact sheets, %.1f s in all; %zu errors\n",
                claimed.size(), outDir.c_str(), genSeconds, threads, sheets, allSeconds, g_errors.size());
    // Any recorded error gives 1, even if most files were made; 2 is kept for a bad command line
    // or manifest.
    return g_errors.empty() ? 0 : 1;
}
