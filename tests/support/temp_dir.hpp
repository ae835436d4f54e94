// A fresh folder under the system's temporary folder, removed with everything in it when the object goes.
//
// Its name is `prefix`, the process id and a unique part ("tavit-test-4242-Ab12Cd"), so that parallel test
// programs never share one and a test that kills a child process can find the folders the child left behind.
// path() has no separator at the end; file(name) is the path of `name` inside. A folder that cannot be made
// throws, which fails the test that wanted it instead of letting it write beside the temporary folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace testsupport {

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "tavit-test") {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) {
            base = "/tmp";
        }
        std::string pattern = (base / (prefix + "-" + std::to_string(::getpid()) + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) {
            throw std::runtime_error("cannot make a temporary folder from " + pattern);
        }
        m_path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

} // namespace testsupport
