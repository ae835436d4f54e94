/*
 * Encodes mono float samples into an Ogg Vorbis file, decodes a file back into its rate, channel
 * and frame counts, and adds one clip into another. Encoding pushes samples through analysis,
 * blocks, packets and pages, and writes out each page once it is complete. Decoding pulls 16-bit
 * chunks until the stream ends, handing on a mono mix if the caller wants samples. The writer and
 * the decoder report failure through their return value and put the reason in the error string
 * when one is given.
 */
#include "audio.hpp"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace assets {

namespace {

void setError(std::string* error, const std::string& text) {
    if (error)
        *error = text;
}

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f)
            std::fclose(f);
    }
};

} // namespace

bool writeOggVorbis(const std::string& file, const Pcm& pcm, float quality, std::uint32_t serial, std::string* error) {
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(file.c_str(), "wb"));
    if (!out) {
        setError(error, "cannot open for writing");
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, pcm.rate, quality) != 0) {
        // Only vi has been set up at this point, so nothing else needs clearing; the deleter
        // closes the file, which stays behind empty.
        vorbis_info_clear(&vi);
        setError(error, "encoder refused rate/quality");
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, static_cast<int>(serial & 0x7fffffff));
    bool ok = true;
    // After the first short write ok stays false and later pages are skipped, while the encoder is
    // still drained and cleaned up as usual.
    auto writePage = [&](const ogg_page& page) {
        ok = ok && std::fwrite(page.header, 1, page.header_len, out.get()) == static_cast<size_t>(page.header_len);
        ok = ok && std::fwrite(page.body, 1, page.body_len, out.get()) == static_cast<size_t>(page.body_len);
    };
    {
        ogg_packet header, comments, codebooks;
        vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
        ogg_stream_packetin(&os, &header);
        ogg_stream_packetin(&os, &comments);
        ogg_stream_packetin(&os, &codebooks);
        ogg_page page;
        // Flushing forces out pages that are not yet full, because Vorbis audio must start on a
        // fresh page after the three headers.
        while (ogg_stream_flush(&os, &page))
            writePage(page);
    }
    constexpr long kBlock = 1024;
    size_t done = 0;
    bool eos = false;
    while (!eos) {
        // 2500 samples give passes of 1024, 1024, 452 and 0. The zero pass marks the end of input,
        // and the loop stops once the page with the end flag has been written.
        const long n = static_cast<long>(std::min<size_t>(kBlock, pcm.samples.size() - done));
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, n);
            for (long i = 0; i < n; ++i)
                buffer[0][i] = std::clamp(pcm.samples[done + i], -1.0f, 1.0f);
            vorbis_analysis_wrote(&vd, n);
            done += static_cast<size_t>(n);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&os, &page)) {
                    writePage(page);
                    if (ogg_page_eos(&page))
                        eos = true;
                }
            }
        }
    }
    // The analysis state refers to vi, so vi is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    if (!ok)
        setError(error, "write failed");
    return ok;
}

std::optional<DecodedSound> decodeOggVorbis(const std::string& file, std::string* error, std::vector<float>* samples) {
    OggVorbis_File vf;
    if (ov_fopen(file.c_str(), &vf) != 0) {
        setError(error, "not an Ogg Vorbis stream");
        return std::nullopt;
    }
    DecodedSound sound;
    const vorbis_info* info = ov_info(&vf, -1);
    if (!info) {
        ov_clear(&vf);
        setError(error, "no stream information");
        return std::nullopt;
    }
    sound.rate = static_cast<int>(info->rate);
    sound.channels = info->channels;
    alignas(short) char buffer[8192];
    int section = 0;
    for (;;) {
        const long got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section);
        if (got == 0)
            break;
        if (got < 0) {
            ov_clear(&vf);
            setError(error, "corrupt audio data");
            return std::nullopt;
        }
        const int channels = std::max(1, sound.channels);
        // got counts bytes, two per channel: 4096 bytes of stereo are 1024 frames.
        const long frames = got / (2 * channels);
        if (samples) {
            const auto* pcm = reinterpret_cast<const short*>(buffer);
            for (long f = 0; f < frames; ++f) {
                float sum = 0;
                for (int c = 0; c < channels; ++c)
                    sum += pcm[f * channels + c];
                // Channels are averaged before scaling: a stereo frame of 16384 and 0 becomes
                // 8192, then 0.25. Results are appended, so whatever the vector held before stays
                // in front.
                samples->push_back(sum / channels / 32768.0f);
            }
        }
        sound.frames += frames;
    }
    ov_clear(&vf);
    if (sound.frames == 0) {
        setError(error, "no audio in the stream");
        return std::nullopt;
    }
    return sound;
}

void mixInto(Pcm& a, const Pcm& b, double atSeconds, float gain) {
    // A negative time counts as 0. Only a's rate is used, so both clips must share it: 0.5 s at
    // 44100 starts at sample 22050. Any gap is filled with silence, and sums may pass 1.0, which
    // writeOggVorbis clamps.
    const size_t start = static_cast<size_t>(std::max(0.0, atSeconds) * a.rate);
    if (a.samples.size() < start + b.samples.size())
        a.samples.resize(start + b.samples.size(), 0.0f);
    for (size_t i = 0; i < b.samples.size(); ++i)
        a.samples[start + i] += b.samples[i] * gain;
}

} // namespace assets
