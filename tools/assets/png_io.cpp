/*
 * Reads and writes PNG files through libpng and hands failures back as a false or empty result
 * plus a text. Both readers go through openPng, which checks signature and claimed size with plain
 * stdio before libpng sees the file; both writers end in writeRows. Each libpng session runs in
 * the same order: create the structs, set the setjmp point, attach the file, work, destroy the
 * structs. A libpng error jumps back to that point, where the structs are freed and the collected
 * message is passed on.
 */
#include "png_io.hpp"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace assets {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f)
            std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Callers may pass null when they don't want the reason.
void setError(std::string* error, const std::string& text) {
    if (error)
        *error = text;
}

// libpng reports errors through this callback; we keep the message and unwind with longjmp. The last
// warning is kept with it: it often says what the error does not ("Invalid IHDR data" follows
// "Image width exceeds user limit in IHDR").
void onPngError(png_structp png, png_const_charp message) {
    // The error pointer is the caller's local std::string given at struct creation, so that string
    // must outlive the png struct.
    auto* text = static_cast<std::string*>(png_get_error_ptr(png));
    if (text)
        *text = text->empty() ? std::string(message) : std::string(message) + " (" + *text + ")";
    // libpng requires an error callback not to return. longjmp runs no destructors, so the
    // temporary strings above have to be finished with before this line.
    png_longjmp(png, 1);
}

// Returns normally, so libpng carries on after a warning. Each warning replaces the one before.
void onPngWarning(png_structp png, png_const_charp message) {
    auto* text = static_cast<std::string*>(png_get_error_ptr(png));
    if (text)
        *text = message;
}

bool writeRows(const std::string& file, int width, int height, int colorType, const std::vector<png_byte>& data,
               std::string* error) {
    FilePtr out(std::fopen(file.c_str(), "wb"));
    if (!out) {
        setError(error, "cannot open for writing");
        return false;
    }
    std::string message;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // The destroy call accepts null pointers, so one branch covers a failure of either creation.
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        setError(error, "out of memory");
        return false;
    }
    const int channels = colorType == PNG_COLOR_TYPE_RGBA ? 4 : 3;
    // Built before setjmp, so that an error jump never skips the vector's destructor. The rows
    // point straight into data, which must hold width * height * channels bytes; with width 2 and
    // RGB, row 3 starts at byte 18.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[y] = const_cast<png_bytep>(&data[static_cast<size_t>(y) * width * channels]);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        setError(error, message);
        return false;
    }
    png_init_io(png, out.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Level and filter are fixed and no time chunk is set, so the output depends on the pixels and
    // not on when it was written.
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Opens `file` and reads past its PNG signature; null (reason in *error) when it cannot be opened or is no PNG.
FilePtr openPng(const std::string& file, std::string* error) {
    FilePtr in(std::fopen(file.c_str(), "rb"));
    if (!in) {
        setError(error, "cannot open");
        return nullptr;
    }
    png_byte signature[8] = {};
    if (std::fread(signature, 1, 8, in.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        setError(error, "not a PNG file");
        return nullptr;
    }
    // The size the header claims, read here so that a picture too large to load is named in plain words (the
    // PNG library would say "Image width exceeds user limit in IHDR"); the library reads the header again.
    png_byte ihdr[16] = {};
    // After the signature come 4 bytes of length, 4 of type, then width and height. A short read
    // or another chunk type is not reported here but left for libpng to reject.
    if (std::fread(ihdr, 1, sizeof ihdr, in.get()) == sizeof ihdr && std::memcmp(ihdr + 4, "IHDR", 4) == 0) {
        // Bytes 00 00 20 01 give 8193, one more than kMaxPngSide. Widening each byte first keeps
        // the top shift unsigned.
        auto bigEndian = [](const png_byte* p) {
            return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
        };
        const std::uint32_t width = bigEndian(ihdr + 8), height = bigEndian(ihdr + 12);
        if (width > std::uint32_t(kMaxPngSide) || height > std::uint32_t(kMaxPngSide)) {
            setError(error, "too large: the picture says it is " + std::to_string(width) + " x " +
                                std::to_string(height) + " pixels, and at most " + std::to_string(kMaxPngSide) +
                                " a side are read");
            return nullptr;
        }
    }
    // Back to just behind the signature, the position that png_set_sig_bytes(png, 8) promises to
    // libpng in both readers.
    if (std::fseek(in.get(), 8, SEEK_SET) != 0) {
        setError(error, "cannot read");
        return nullptr;
    }
    return in;
}

} // namespace

std::optional<PngHeader> readPngHeader(const std::string& file, std::string* error) {
    FilePtr in = openPng(file, error);
    if (!in) {
        return std::nullopt;
    }
    std::string message;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        setError(error, "out of memory");
        return std::nullopt;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        setError(error, "broken PNG header: " + message);
        return std::nullopt;
    }
    png_init_io(png, in.get());
    png_set_sig_bytes(png, 8);
    png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
    png_read_info(png, info);
    // No transformations are requested before this, so depth and colour type are those stored in
    // the file.
    PngHeader header;
    header.width = static_cast<int>(png_get_image_width(png, info));
    header.height = static_cast<int>(png_get_image_height(png, info));
    header.bitDepth = png_get_bit_depth(png, info);
    header.colorType = png_get_color_type(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    return header;
}

std::optional<RgbaImage> decodePng(const std::string& file, std::string* error) {
    FilePtr in = openPng(file, error);
    if (!in) {
        return std::nullopt;
    }
    std::string message;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        setError(error, "out of memory");
        return std::nullopt;
    }
    // Both are declared ahead of setjmp so that an error jump does not pass over their
    // construction.
    RgbaImage image;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        setError(error, "cannot decode: " + message);
        return std::nullopt;
    }
    png_init_io(png, in.get());
    png_set_sig_bytes(png, 8);
    png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
    png_read_info(png, info);
    // Palette, low-depth grey and transparency chunks are expanded, 16-bit samples cut to 8, grey
    // tripled to RGB, and opaque alpha added only where there is none. An RGBA8 file passes
    // unchanged.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Must follow all the transformation requests: from here on the info describes the converted
    // rows.
    png_read_update_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    // Guards the buffer below, which is sized for 4 bytes a pixel: a width of 100 must give 400
    // bytes a row.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(image.width) * 4) {
        png_destroy_read_struct(&png, &info, nullptr);
        setError(error, "unexpected row layout");
        return std::nullopt;
    }
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
    // The row pointers refer into image.pixels, which must not be resized until reading is done.
    rows.resize(static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        rows[y] = &image.pixels[static_cast<size_t>(y) * image.width * 4];
    png_read_image(png, rows.data());
    // Reads on to the end chunk, so a file cut off after its last row still fails.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}

bool writePng(const std::string& file, const RgbaImage& image, std::string* error) {
    return writeRows(file, image.width, image.height, PNG_COLOR_TYPE_RGBA, image.pixels, error);
}

bool writePngRgb(const std::string& file, const RgbaImage& image, std::string* error) {
    std::vector<png_byte> rgb(static_cast<size_t>(image.width) * image.height * 3);
    // Alpha is dropped, not blended: pixel 5 copies bytes 20 to 22 into 15 to 17.
    for (size_t i = 0, n = static_cast<size_t>(image.width) * image.height; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            rgb[i * 3 + c] = image.pixels[i * 4 + c];
    return writeRows(file, image.width, image.height, PNG_COLOR_TYPE_RGB, rgb, error);
}

} // namespace assets
