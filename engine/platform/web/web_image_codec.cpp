// Pictures decoded in the program with stb_image, and PNGs written by our own encoder a few rows at a time.
//
// Implemented features:
//  [X] Decoding PNG and JPEG files to RGBA8, rows top to bottom (grey, palette, RGB and 16-bit files converted)
//  [X] A PNG whose header claims more pixels than a picture of the app may have is refused before decoding
//  [X] Writing PNG files and encoding them to memory (silent; any thread, though the browser build has one)
//  [X] Encoding in slices (startPngEncoding), so that a saved drawing is encoded between frames, within each
//      frame's budget, and no frame waits for the whole file
//  [X] Missing or undecodable files give nullopt; the texture cache turns that into the placeholder and the warning
#include "engine/log.hpp"
#include "engine/png_header.hpp"
#include "engine/services.hpp"
#include "web/web_internal.hpp"
#include "web/web_png_encoder.hpp"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace eng::web_internal {
namespace {

bool hasWholePixels(const Image& image) {
    return image.hasPixels() && image.width > 0 && image.height > 0 &&
           image.rgba.size() >= std::size_t(image.width) * std::size_t(image.height) * 4;
}

class SlicedEncoding final : public PngEncoding {
public:
    explicit SlicedEncoding(Image image)
        : m_whole(hasWholePixels(image)), m_encoder(m_whole ? image.width : 1, m_whole ? image.height : 1,
                                                    m_whole ? std::move(image.rgba) : std::vector<std::uint8_t>(4)) {}
    bool encodeFor(double seconds) override { return !m_whole || m_encoder.encodeFor(seconds); }
    std::optional<std::vector<std::uint8_t>> takeResult(std::string& error) override {
        if (!m_whole) {
            error = "no pixels to encode";
            return std::nullopt;
        }
        return m_encoder.takeFile();
    }

private:
    bool m_whole;
    SlicedPngEncoder m_encoder;
};

class StbImageCodec final : public ImageCodec {
public:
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
        SlicedPngEncoder encoder(image.width, image.height, image.rgba);
        encoder.encodeFor(std::numeric_limits<double>::infinity());
        return encoder.takeFile();
    }

    std::unique_ptr<PngEncoding> startPngEncoding(Image image) override {
        return std::make_unique<SlicedEncoding>(std::move(image));
    }
};

} // namespace

std::unique_ptr<ImageCodec> createImageCodec() {
    return std::make_unique<StbImageCodec>();
}

} // namespace eng::web_internal
