// Pictures through SDL2_image.
//
// Implemented features:
//  [X] Decoding any format SDL2_image reads (PNG and JPEG for the app) to RGBA8, rows top to bottom
//  [X] Writing PNG files through libpng at zlib's fastest level (shots are written often and read back at once)
//  [X] Encoding PNGs to memory from any thread without logging (saved drawings), with SDL2_image's settings
//  [X] Missing or undecodable files give nullopt; the texture cache turns that into the placeholder and the warning
//  [X] A PNG whose header claims more pixels than a picture of the app may have is refused before decoding
#include "engine/log.hpp"
#include "engine/png_header.hpp"
#include "engine/services.hpp"
#include "sdl/sdl_internal.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace eng::sdl_internal {
namespace {

// An SDL stream that appends everything written to a byte vector, so that SDL2_image's PNG writer can encode
// into memory. Reading and seeking are not needed by the writer; seeking reports the current end.
SDL_RWops* openByteSink(std::vector<std::uint8_t>& out) {
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) {
        return nullptr;
    }
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->hidden.unknown.data1 = &out;
    stream->size = [](SDL_RWops* rw) -> Sint64 {
        return Sint64(static_cast<std::vector<std::uint8_t>*>(rw->hidden.unknown.data1)->size());
    };
    stream->seek = [](SDL_RWops* rw, Sint64, int) -> Sint64 {
        return Sint64(static_cast<std::vector<std::uint8_t>*>(rw->hidden.unknown.data1)->size());
    };
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(rw->hidden.unknown.data1);
        const auto* from = static_cast<const std::uint8_t*>(data);
        bytes->insert(bytes->end(), from, from + size * count);
        return count;
    };
    stream->close = [](SDL_RWops* rw) -> int {
        SDL_FreeRW(rw);
        return 0;
    };
    return stream;
}

// Writes 8-bit RGBA rows as a PNG. Pictures written by the program are test and tour shots, read back at once:
// zlib's fastest level with the Sub filter writes them several times faster than the default settings, for
// files somewhat bigger. No local here has a destructor, because libpng reports errors by longjmp.
bool writeRgbaPng(std::FILE* file, int width, int height, const std::uint8_t* const* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(reinterpret_cast<const png_byte* const*>(rows)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

class SdlImageCodec final : public ImageCodec {
public:
    // IMG_Init does not count its calls and one IMG_Quit unloads everything, so codecs that live side by side
    // (a test's own codec beside an engine's) share one start-up.
    SdlImageCodec() {
        if (s_codecs++ == 0 && (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & IMG_INIT_PNG) == 0) {
            ENG_LOG(Warning, "IMAGE", "PNG support did not start: %s", IMG_GetError());
        }
    }
    ~SdlImageCodec() override {
        if (--s_codecs == 0) {
            IMG_Quit();
        }
    }
    SdlImageCodec(const SdlImageCodec&) = delete;
    SdlImageCodec& operator=(const SdlImageCodec&) = delete;

    std::optional<Image> decodeFile(const std::string& path) override {
        // The decoder allocates the whole claimed picture before it reads a row, so a damaged header alone could
        // take gigabytes.
        if (const std::optional<PngSize> claimed = readPngSize(path); claimed && !isDecodableSize(*claimed)) {
            ENG_LOG(Debug, "IMAGE", "%s claims %d x %d pixels, more than a picture may have; not decoded", path.c_str(),
                    claimed->width, claimed->height);
            return std::nullopt;
        }
        SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
        if (!stream) {
            return std::nullopt;
        }
        // IMG_Load_RW closes the stream itself (freesrc = 1), whether decoding works or not. The format-specific
        // loaders (IMG_LoadPNG_RW) would leave it open.
        SDL_Surface* decoded = IMG_Load_RW(stream, 1);
        if (!decoded) {
            ENG_LOG(Debug, "IMAGE", "%s: %s", path.c_str(), IMG_GetError());
            return std::nullopt;
        }
        // Pictures with alpha usually decode as RGBA already: those are copied out as they are, without a
        // converted copy of the whole picture in between.
        SDL_Surface* rgba = decoded;
        if (decoded->format->format != SDL_PIXELFORMAT_RGBA32) {
            rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(decoded);
        }
        if (!rgba) {
            ENG_LOG(Debug, "IMAGE", "%s: cannot convert to RGBA: %s", path.c_str(), SDL_GetError());
            return std::nullopt;
        }
        Image image{.width = rgba->w, .height = rgba->h, .rgba = {}};
        SDL_LockSurface(rgba);
        const auto* source = static_cast<const std::uint8_t*>(rgba->pixels);
        const std::size_t row = std::size_t(rgba->w) * 4;
        if (std::size_t(rgba->pitch) == row) {
            image.rgba.assign(source, source + row * std::size_t(rgba->h));
        } else {
            image.rgba.resize(row * std::size_t(rgba->h));
            for (int y = 0; y < rgba->h; ++y) {
                std::memcpy(image.rgba.data() + row * std::size_t(y),
                            source + std::size_t(rgba->pitch) * std::size_t(y), row);
            }
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
        return image;
    }

    // SDL2_image keeps no state between decodes, and SDL's error message is kept per thread.
    bool decodesOnAnyThread() const override { return true; }
    // SDL keeps that error message in storage of the thread's own, which it frees only for threads it started.
    void threadEnding() override { SDL_TLSCleanup(); }

    bool writePng(const std::string& path, const Image& image) override {
        if (!image.hasPixels() || image.width <= 0 || image.height <= 0 ||
            image.rgba.size() < std::size_t(image.width) * std::size_t(image.height) * 4) {
            ENG_LOG(Warning, "IMAGE", "no pixels to write to %s", path.c_str());
            return false;
        }
        std::vector<const std::uint8_t*> rows(std::size_t(image.height));
        for (int y = 0; y < image.height; ++y) {
            rows[std::size_t(y)] = image.rgba.data() + std::size_t(y) * std::size_t(image.width) * 4;
        }
        // Through a new temporary file and a rename: a symlink planted at `path` is replaced, never written
        // through, and a reader never sees half a picture.
        errno = 0;
        const bool written = FileSystem::writeFileAtomicWith(
            path, [&](std::FILE* file) { return writeRgbaPng(file, image.width, image.height, rows.data()); });
        if (!written) {
            ENG_LOG(Warning, "IMAGE", "cannot write %s%s%s", path.c_str(), errno ? ": " : "",
                    errno ? std::strerror(errno) : "");
            return false;
        }
        return true;
    }

    std::optional<std::vector<std::uint8_t>> encodePng(const Image& image, std::string& error) override {
        if (!image.hasPixels() || image.width <= 0 || image.height <= 0 ||
            image.rgba.size() < std::size_t(image.width) * std::size_t(image.height) * 4) {
            error = "no pixels to encode";
            return std::nullopt;
        }
        // SDL keeps its error text per thread, so reading it here does not race the engine thread.
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height,
                                               32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (!surface) {
            error = SDL_GetError();
            return std::nullopt;
        }
        std::vector<std::uint8_t> bytes;
        bytes.reserve(std::size_t(image.width) * std::size_t(image.height));
        SDL_RWops* sink = openByteSink(bytes);
        const bool ok = sink && IMG_SavePNG_RW(surface, sink, 1) == 0;
        if (!ok) {
            error = sink ? IMG_GetError() : SDL_GetError();
        }
        SDL_FreeSurface(surface);
        if (!ok || bytes.empty()) {
            if (ok) {
                error = "the PNG writer produced nothing";
            }
            return std::nullopt;
        }
        return bytes;
    }

private:
    static inline int s_codecs = 0;
};

} // namespace

std::unique_ptr<ImageCodec> createImageCodec() {
    return std::make_unique<SdlImageCodec>();
}

} // namespace eng::sdl_internal
