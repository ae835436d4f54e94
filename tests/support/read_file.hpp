// A whole file's bytes ("" when it cannot be read), read in one go: a byte-by-byte stream iterator takes seconds
// for a picture under the sanitizers.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    if (in) {
        bytes << in.rdbuf();
    }
    return bytes.str();
}

} // namespace testsupport
