// Files: the read-only asset root, the per-user writable directory, and atomic writes.
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/services.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {
namespace {
// Paths in this file are joined by plain concatenation, so a directory must end in a slash before
// a name is added. An empty string stays empty, because a lone slash would turn it into the root
// directory.
std::string withSeparator(std::string p) {
    if (!p.empty() && p.back() != '/') {
        p.push_back('/');
    }
    return p;
}
} // namespace

FileSystem::FileSystem(std::string assetRoot, std::string writableDir)
    : m_assetRoot(withSeparator(assetRoot.empty() ? std::string("./") : std::move(assetRoot))),
      m_writable(withSeparator(writableDir.empty() ? defaultWritablePath({}) : std::move(writableDir))) {}

std::string FileSystem::defaultWritablePath(const std::string& givenName) {
    // A program that names no app still gets a folder of its own rather than the data folder's root.
    const std::string appName = givenName.empty() ? std::string("app") : givenName;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return withSeparator(xdg) + appName + "/";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return withSeparator(home) + ".local/share/" + appName + "/";
    }
    return "./" + appName + "-data/";
}

const std::string& FileSystem::writablePath() {
    if (!m_writableReady) {
        // Set before the attempt, so a failed creation is tried and logged once, and later calls
        // just return the path.
        m_writableReady = true;
        if (!createDirectories(m_writable)) {
            ENG_LOG(Warning, "FILES", "cannot create the writable directory %s", m_writable.c_str());
        }
    }
    return m_writable;
}

std::string FileSystem::fullPathForAsset(const std::string& path) const {
    if (!path.empty() && path.front() == '/') {
        return path;
    }
    return m_assetRoot + path;
}

std::vector<std::string> FileSystem::listFiles(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms keep a missing or unreadable directory from throwing: the loop ends and
    // the names gathered so far are returned, in whatever order the file system gives them.
    for (std::filesystem::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            names.push_back(it->path().filename().string());
        }
    }
    return names;
}

bool FileSystem::exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::optional<std::string> FileSystem::readFile(const std::string& path, std::size_t maxBytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string out;
    char chunk[1 << 16];
    // The last read usually comes up short and fails, yet gcount() still counts its bytes. A file
    // of 70000 bytes arrives as 65536 and then 4464.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        out.append(chunk, std::size_t(in.gcount()));
        // Checked after each chunk, so a file of exactly maxBytes passes and a larger one is given
        // up at most one chunk past the limit.
        if (out.size() > maxBytes) {
            return std::nullopt;
        }
    }
    if (in.bad()) {
        return std::nullopt;
    }
    return out;
}

bool FileSystem::writeFileAtomic(const std::string& path, std::string_view bytes) {
    return writeFileAtomicWith(
        path, [bytes](std::FILE* f) { return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size(); });
}

bool FileSystem::writeFileAtomicWith(const std::string& path, const std::function<bool(std::FILE*)>& write) {
    // The number makes each write's temporary file its own: two writes of one path from two threads must not
    // share (and truncate) one temporary file.
    static std::atomic<unsigned> s_writes{0};
    const std::string tmp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(++s_writes);
    // A new file, never one that is there already, nor a link planted under the temporary name: O_EXCL refuses
    // both (a link is not followed to make its target).
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    const bool written = write(f);
    const bool flushed = std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
    const bool closed = std::fclose(f) == 0;
    // rename() replaces whatever name is at `path`, a symlink included, and never writes through it.
    if (!written || !flushed || !closed || std::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

std::optional<long> FileSystem::atomicWriteOwner(std::string_view fileName) {
    // "<name>.tmp<pid>-<n>": digits, a dash, digits, at the very end.
    const std::size_t dash = fileName.rfind('-');
    const std::size_t tmp = fileName.rfind(".tmp", dash);
    if (dash == std::string_view::npos || tmp == std::string_view::npos || tmp == 0) {
        return std::nullopt;
    }
    const std::string_view pid = fileName.substr(tmp + 4, dash - tmp - 4);
    const std::string_view count = fileName.substr(dash + 1);
    auto allDigits = [](std::string_view text) {
        return !text.empty() && text.size() <= 10 && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!allDigits(pid) || !allDigits(count)) {
        return std::nullopt;
    }
    const long id = std::stol(std::string(pid));
    return id > 0 ? std::optional<long>(id) : std::nullopt;
}

int FileSystem::removeOrphanedTemporaries(const std::string& dir, std::optional<long> (*ownerOf)(std::string_view)) {
    int removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::optional<long> owner = ownerOf(name);
        if (!owner || *owner == long(::getpid())) {
            continue;
        }
        // Alive, or not ours to ask about (EPERM: another user's process has the id): kept.
        if (::kill(pid_t(*owner), 0) == 0 || errno != ESRCH) {
            continue;
        }
        // Only plain files and links (unlink removes a link itself, never its target); a folder is never one of ours.
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) {
            continue;
        }
        if (::unlink(it->path().c_str()) == 0) {
            ++removed;
        }
    }
    if (removed > 0) {
        ENG_LOG(Info, "FILES", "removed %d temporary file%s left in %s by runs that ended during a write", removed,
                removed == 1 ? "" : "s", dir.c_str());
    }
    return removed;
}

bool FileSystem::createDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // create_directories() returns false for a directory that already existed, so success is
    // judged by what is there now.
    return std::filesystem::is_directory(path, ec);
}

} // namespace eng
