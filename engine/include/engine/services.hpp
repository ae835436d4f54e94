// Services the app reaches beside the node tree: settings, files, random numbers, the clock, the message box,
// the open-URL service and the host bridge. All are owned by the Engine (engine.hpp).
#pragma once

#include "engine/platform.hpp"

#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

class EventLog;
class Node;

// Files: the asset root (read only) and the writable directory (per user).
class FileSystem {
public:
    FileSystem(std::string assetRoot, std::string writableDir);
    // Ends with a separator.
    const std::string& assetRoot() const { return m_assetRoot; }
    // Ends with a separator; created on first use. On the desktop: $XDG_DATA_HOME/<app>/ (default
    // ~/.local/share/<app>/), unless set with --data.
    const std::string& writablePath();
    // An absolute path is returned as it is; anything else is joined to the asset root.
    std::string fullPathForAsset(const std::string& path) const;
    static bool exists(const std::string& path);
    // Names of the plain files in the folder `path`, in no particular order; empty when it cannot be read.
    static std::vector<std::string> listFiles(const std::string& path);
    // nullopt when the file cannot be read or holds more than maxBytes (reading stops there).
    static std::optional<std::string> readFile(const std::string& path,
                                               std::size_t maxBytes = std::numeric_limits<std::size_t>::max());
    // Writes through a temporary file in the same folder and a rename, so a reader never sees half a file. Safe
    // from any thread and silent (the caller logs): false when the folder is missing or not writable, or the disk
    // is full; the earlier file, if any, is then left as it was. A symlink at `path` is replaced by the new file,
    // never followed; the temporary file ("<path>.tmp<process id>-<n>") is made new, never opened through a link.
    static bool writeFileAtomic(const std::string& path, std::string_view bytes);
    // The same, with `write` writing the contents into the open temporary file (true when all went in).
    static bool writeFileAtomicWith(const std::string& path, const std::function<bool(std::FILE*)>& write);
    // The process id in a name that writeFileAtomic gives its temporary files; nullopt for any other name.
    static std::optional<long> atomicWriteOwner(std::string_view fileName);
    // Removes the files in `dir` (not below it) whose names `ownerOf` reads as a temporary file of a process that
    // is no longer alive: what a killed write left. A file of any other name, or of a process that is alive (this
    // one, another run, or an unrelated process that now has the id), is kept. Returns how many were removed and
    // logs one line when any were.
    static int removeOrphanedTemporaries(const std::string& dir,
                                         std::optional<long> (*ownerOf)(std::string_view) = atomicWriteOwner);
    static bool createDirectories(const std::string& path);
    // The per-user default: $XDG_DATA_HOME/<app>/, else ~/.local/share/<app>/ (<app> "app" when empty).
    static std::string defaultWritablePath(const std::string& appName);

private:
    std::string m_assetRoot;
    std::string m_writable;
    bool m_writableReady = false;
};

// Key-value settings store, kept in "settings.json" in the writable directory and rewritten atomically on
// every change. A file that cannot be read or parsed gives the defaults and one warning; it is kept whole beside
// (renamed to settings.json.corrupt, or .corrupt.1 ... .corrupt.9 after earlier copies: the lower the number, the
// older the copy) rather than silently overwritten. The newest kKeptBrokenFiles copies are kept: when all those
// names are taken, the oldest copy goes and the others move down one name. A broken file that cannot be kept
// (no name can be freed) is never written over: the values then live in memory only.
class Settings {
public:
    static constexpr int kKeptBrokenFiles = 10;

    Settings(FileSystem& files, EventLog& events);
    bool getBool(const std::string& key, bool fallback) const;
    int getInt(const std::string& key, int fallback) const;
    float getFloat(const std::string& key, float fallback) const;
    std::string getString(const std::string& key, const std::string& fallback) const;
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);
    bool contains(const std::string& key) const;

private:
    using Value = std::variant<bool, int, float, std::string>;
    void load() const;
    void save();
    void set(const std::string& key, Value value);
    std::string path() const;
    FileSystem& m_files;
    EventLog& m_events;
    // Loaded on first use (reading a value counts), so that creating the engine touches no file.
    mutable std::map<std::string, Value> m_values;
    mutable bool m_loaded = false;
    mutable bool m_brokenFileInPlace = false; // a broken file that could not be kept aside is still settings.json
    bool m_warnedWrite = false;
};

// The shared Mersenne-Twister generator. Seeded from the platform's random device unless a seed is given.
class Random {
public:
    void seed(std::uint32_t s) { m_engine.seed(s); }
    std::mt19937& engine() { return m_engine; }
    // Uniform in lo..hi, both included (lo <= hi).
    int uniformInt(int lo, int hi);

private:
    std::mt19937 m_engine{5489u};
};

// Wall-clock time of day for code that reads it (seeding). A seeded run fixes it so runs repeat.
class Clock {
public:
    std::time_t now() const { return m_fixed ? *m_fixed : std::time(nullptr); }
    void fix(std::time_t t) { m_fixed = t; }

private:
    std::optional<std::time_t> m_fixed;
};

// Hands http, https and mailto addresses to the system; refuses every other kind with a log line. Headless it
// only writes the "url" event.
class UrlOpener {
public:
    UrlOpener(SystemShell& shell, EventLog& events, bool headless);
    bool open(const std::string& url);
    static bool isAllowed(const std::string& url);

private:
    SystemShell& m_shell;
    EventLog& m_events;
    bool m_headless;
};

// The app's message box: a "msgbox" event always; in a window also a box the engine draws itself above the
// running scene (the director's overlay), with the title, the text and one OK. The scene keeps running and
// drawing under it while the box takes every touch and key; OK, Enter or Back closes it. Boxes shown while one
// is up wait their turn. Headless nothing is drawn, so nothing waits for a person.
class MessageBox {
public:
    MessageBox(EventLog& events, bool headless);
    ~MessageBox();
    MessageBox(const MessageBox&) = delete;
    MessageBox& operator=(const MessageBox&) = delete;
    void show(const std::string& title, const std::string& message);
    // The title of the box on the screen; nullopt when none is up.
    std::optional<std::string> shownTitle() const;
    // Closes the box on the screen, as its OK does, and brings up the next one waiting.
    void dismiss();
    // Where the box's OK button lies, in design units (the centre); nullopt when no box is up.
    std::optional<Vec2> okButtonCentre() const;

private:
    void showNext();
    EventLog& m_events;
    bool m_headless;
    struct Pending {
        std::string title, message;
    };
    std::deque<Pending> m_waiting;
    std::optional<std::string> m_shown;
    std::shared_ptr<Node> m_box;
    Vec2 m_okCentre;
};

// Static calls into host classes by class path ("com/x/Y"), method name and type descriptor ("(Ljava/lang/String;)V").
// The methods live either in an in-process registry that the desktop program and the tests fill
// (registerStatic), or behind a backend (setBackend): the JNI backend reaches the static methods of classes in a
// Java VM. Every call is written as a "host" event, found or not; a call that fails once found (the method threw)
// also writes a "host-error" event. Calls are made on the engine thread.
using HostArg = std::variant<std::string, int, bool>;
using HostMethod = std::function<void(const std::vector<HostArg>& args)>;

// Whether `args` are exactly `count` strings, as a host method that takes only strings needs before it reads them.
// When they are not, logs one error naming `method` (the count it got, or that one is not a string) and returns
// false; the method then does nothing.
bool checkStringArgs(const std::vector<HostArg>& args, std::size_t count, const char* method);

class HostBackend {
public:
    virtual ~HostBackend() = default;
    // Whether the static method exists (looking it up, and keeping what it found for the call).
    virtual bool find(const std::string& classPath, const std::string& method, const std::string& descriptor) = 0;
    // Calls a method that find() found. nullopt when it returned normally, else what went wrong (the exception
    // the method threw, already cleared, or arguments that do not match the descriptor, in which case nothing
    // was called).
    virtual std::optional<std::string> call(const std::string& classPath, const std::string& method,
                                            const std::string& descriptor, const std::vector<HostArg>& args) = 0;
};

class HostBridge {
public:
    explicit HostBridge(EventLog& events);
    ~HostBridge();
    void registerStatic(const std::string& classPath, const std::string& method, const std::string& descriptor,
                        HostMethod fn);
    void clear();
    // From now on calls go to `backend` (nullptr: back to the registry).
    void setBackend(std::unique_ptr<HostBackend> backend);
    // Returns false when no such method exists: the class, method and descriptor are logged as an error and
    // nothing is called. A method that fails once called is logged with its class, method and descriptor too,
    // and the next call is made as if nothing had happened.
    bool callStatic(const std::string& classPath, const std::string& method, const std::string& descriptor,
                    const std::vector<HostArg>& args);

private:
    EventLog& m_events;
    std::map<std::string, HostMethod> m_methods;
    std::unique_ptr<HostBackend> m_backend;
};

} // namespace eng
