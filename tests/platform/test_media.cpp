/*
 * Writes small picture, sound and raw files to disk for tests, and collects log lines in memory.
 * The writers share no state and report success through their return value. The log capture puts
 * itself in place of the current log sink and restores that sink when it is destroyed, so nested
 * captures must end in the reverse order of their start.
 */
#include "test_media.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

namespace test_media {

bool writeSolidPng(const std::string& path, int width, int height, eng::Color4B colour) {
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = colour.r;
        pixels[i + 1] = colour.g;
        pixels[i + 2] = colour.b;
        pixels[i + 3] = colour.a;
    }
    // The surface borrows the buffer without copying it, so `pixels` must outlive it, and freeing
    // the surface leaves the buffer alone.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

// Samples pass through the encoder as blocks, then packets, then Ogg pages, which are written as
// they fill. A length of zero or less still ends properly, as the first chunk is then not
// positive.
bool writeTone(const std::string& path, double seconds) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        return false;
    }
    constexpr long kRate = 22050;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, kRate, 0.1f) != 0) {
        vorbis_info_clear(&info);
        std::fclose(out);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    ogg_page page;
    ogg_packet packet;

    auto writePage = [&](const ogg_page& p) {
        std::fwrite(p.header, 1, std::size_t(p.header_len), out);
        std::fwrite(p.body, 1, std::size_t(p.body_len), out);
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Flushing forces the three header packets out, so the audio begins on a fresh page as Vorbis
    // requires.
    while (ogg_stream_flush(&stream, &page) != 0) {
        writePage(page);
    }

    const long total = std::lround(seconds * kRate);
    long written = 0;
    bool ended = false;
    while (!ended) {
        // Half a second is 11025 samples: ten chunks of 1024, one of 785, then 0, which signals
        // the end.
        const long chunk = std::min(1024L, total - written);
        if (chunk > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, int(chunk));
            for (long i = 0; i < chunk; ++i) {
                // The phase counts from the start of the file, so the tone runs on without a click
                // between chunks.
                buffer[0][i] = 0.2f * std::sin(float(written + i) * 2.0f * 3.14159265f * 440.0f / kRate);
            }
            vorbis_analysis_wrote(&dsp, int(chunk));
            written += chunk;
        } else {
            vorbis_analysis_wrote(&dsp, 0); // end of stream
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    writePage(page);
                    ended = ended || ogg_page_eos(&page) != 0;
                }
            }
        }
        // Writes out a last, partly filled page, and ends the loop even if no end-of-stream page
        // was seen.
        if (chunk <= 0) {
            while (ogg_stream_flush(&stream, &page) != 0) {
                writePage(page);
            }
            ended = true;
        }
    }
    // The info goes last because the encoder state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return std::fclose(out) == 0;
}

bool writeBytes(const std::string& path, const std::string& bytes) {
    // Binary mode keeps line ends from being translated on Windows.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return bool(out);
}

LogCapture::LogCapture() {
    // The sink holds `this`, which is why the object cannot be copied. The views are turned into
    // strings because they may not outlive the call.
    m_previous = eng::setLogSink([this](eng::LogLevel level, std::string_view tag, std::string_view message) {
        m_lines.push_back({level, std::string(tag) + ": " + std::string(message)});
    });
}

LogCapture::~LogCapture() {
    eng::setLogSink(m_previous);
}

int LogCapture::count(eng::LogLevel level, const std::string& needle) const {
    int n = 0;
    for (const Line& line : m_lines) {
        // Adds one per matching line, however often the needle occurs in it. The level must match
        // exactly, and the needle may also match the tag.
        n += line.level == level && line.text.find(needle) != std::string::npos;
    }
    return n;
}

} // namespace test_media
