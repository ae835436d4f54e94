// Pictures decoded in the program with stb_image, and PNGs written with stb_image_write.
//
// Implemented features:
//  [X] Decoding PNG and JPEG files to RGBA8, rows top to bottom (grey, palette, RGB and 16-bit files converted)
//  [X] A PNG whose header claims more pixels than a picture of the app may have is refused before decoding
//  [X] Writing PNG files and encoding them to memory (silent; any thread, though the browser build has one)
//  [X] Missing or undecodable files give nullopt; the texture cache turns that into the placeholder and the warning
#include "engine/log.hpp"
#include "engine/png_header.hpp"
#include "engine/services.hpp"
#include "web/web_internal.hpp"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstdlib>
#include <cstring>

namespace eng::web_internal {
namespace {

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* from = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), from, from + size);
}

bool hasWholePixels(const Image& image) {
    return image.hasPixels() && image.width > 0 && image.height > 0 &&
           image.rgba.size() >= std::size_t(image.width) * std::size_t(image.height) * 4;
}

class StbImageCodec final : public ImageCodec {
public:
    // The browser encodes on its one thread, between frames: the fastest compression with the Sub filter (as the
    // desktop writes its shots) halves the time of a saved drawing (about 50 ms in headless Chromium here, from
    // 100), for files somewhat bigger.
    StbImageCodec() {
        stbi_write_png_compression_level = 1;
        stbi_write_force_png_filter = 1;
    }

    std::optional<Image> decodeFile(const std::string& path) override {
        if (const std::optional<PngSize> claimed = readPngSize(path); claimed && !isDecodableSize(*claimed)) {
            ENG_LOG(Debug, "IMAGE", "%s claims %d x %d pixels, more than a picture may have; not decoded", path.c_str(),
                    claimed->width, claimed->height);
            return std::nullopt;
        }
        const std::optional<std::string> bytes = FileSystem::readFile(path);
        if (!bytes) {
            return std::nullopt;
        }
        int width = 0, height = 0, channels = 0;
        stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()), int(bytes->size()),
                                                &width, &height, &channels, 4);
        if (!pixels) {
            ENG_LOG(Debug, "IMAGE", "%s: %s", path.c_str(), stbi_failure_reason());
            return std::nullopt;
        }
        Image image{.width = width, .height = height, .rgba = {}};
        image.rgba.assign(pixels, pixels + std::size_t(width) * std::size_t(height) * 4);
        stbi_image_free(pixels);
        return image;
    }

    bool writePng(const std::string& path, const Image& image) override {
        std::string error;
        const auto bytes = encodePng(image, error);
        if (!bytes) {
            ENG_LOG(Warning, "IMAGE", "cannot write %s: %s", path.c_str(), error.c_str());
            return false;
        }
        if (!FileSystem::writeFileAtomic(
                path, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))) {
            ENG_LOG(Warning, "IMAGE", "cannot write %s", path.c_str());
            return false;
        }
        return true;
    }

    std::optional<std::vector<std::uint8_t>> encodePng(const Image& image, std::string& error) override {
        if (!hasWholePixels(image)) {
            error = "no pixels to encode";
            return std::nullopt;
        }
        std::vector<std::uint8_t> bytes;
        bytes.reserve(std::size_t(image.width) * std::size_t(image.height));
        if (stbi_write_png_to_func(appendBytes, &bytes, image.width, image.height, 4, image.rgba.data(),
                                   image.width * 4) == 0 ||
            bytes.empty()) {
            error = "the PNG writer produced nothing";
            return std::nullopt;
        }
        return bytes;
    }
};

} // namespace

std::unique_ptr<ImageCodec> createImageCodec() {
    return std::make_unique<StbImageCodec>();
}

} // namespace eng::web_internal
