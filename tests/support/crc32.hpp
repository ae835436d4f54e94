// zlib's CRC-32 of a run of bytes: the checksum a PNG chunk ends with (over its type and data), for tests that
// write PNG files by hand.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string_view>

namespace testsupport {

inline std::uint32_t crc32(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        ::crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

} // namespace testsupport
