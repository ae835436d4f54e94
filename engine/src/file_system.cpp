// Files: the read-only asset root, the per-user writable directory, and atomic writes.
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/services.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace eng {
namespace {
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
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        out.append(chunk, std::size_t(in.gcount()));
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
    // The number makes each write's temporary file its own: two writes of one path from two threads must not
    // share (and truncate) one temporary file.
    static std::atomic<unsigned> s_writes{0};
    const std::string tmp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(++s_writes);
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool flushed = std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
    const bool closed = std::fclose(f) == 0;
    if (!written || !flushed || !closed || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool FileSystem::createDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

} // namespace eng
