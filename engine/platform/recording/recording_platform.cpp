// The recording backend's bundle: no graphics, size-only pictures and text, a silent shell.
//
// Implemented features: see recording_platform.hpp.
#include "recording/recording_platform.hpp"

#include "engine/log.hpp"
#include "engine/png_header.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace eng {
namespace {

// Reads the width and height from a PNG's IHDR chunk, which always comes first after the signature.
class HeaderOnlyImageCodec final : public ImageCodec {
public:
    std::optional<Image> decodeFile(const std::string& path) override {
        const std::optional<PngSize> size = readPngSize(path);
        if (!size) {
            return std::nullopt;
        }
        return Image{.width = size->width, .height = size->height, .rgba = {}};
    }

    bool writePng(const std::string& path, const Image&) override {
        ENG_LOG(Warning, "IMAGE", "the recording backend cannot write pictures (%s not written)", path.c_str());
        return false;
    }
};

// Approximate metrics: a character is 0.55 x size wide and a line 1.25 x size tall. Good enough for layout tests
// that check which box a label takes, not its exact glyphs.
class MetricsOnlyFonts final : public FontRasterizer {
public:
    Image renderText(const std::string&, float pixelSize, std::string_view text, int wrapWidth, TextAlign) override {
        const double charWidth = 0.55 * pixelSize;
        int lines = 0;
        double widest = 0;
        std::size_t lineStart = 0;
        while (lineStart <= text.size()) {
            std::size_t lineEnd = text.find('\n', lineStart);
            if (lineEnd == std::string_view::npos) {
                lineEnd = text.size();
            }
            wrapLine(text.substr(lineStart, lineEnd - lineStart), charWidth, wrapWidth, lines, widest);
            lineStart = lineEnd + 1;
        }
        return Image{.width = int(std::ceil(widest)), .height = int(std::ceil(1.25 * pixelSize * lines)), .rgba = {}};
    }

private:
    static int codePoints(std::string_view s) {
        int n = 0;
        for (unsigned char c : s) {
            n += (c & 0xC0) != 0x80;
        }
        return n;
    }

    // Greedy word wrap of one paragraph; counts its lines and the widest of them.
    static void wrapLine(std::string_view paragraph, double charWidth, int wrapWidth, int& lines, double& widest) {
        if (wrapWidth <= 0) {
            ++lines;
            widest = std::max(widest, charWidth * codePoints(paragraph));
            return;
        }
        double current = 0;
        bool lineHasWords = false;
        std::size_t pos = 0;
        while (pos <= paragraph.size()) {
            std::size_t end = paragraph.find(' ', pos);
            if (end == std::string_view::npos) {
                end = paragraph.size();
            }
            const double word = charWidth * codePoints(paragraph.substr(pos, end - pos));
            const double withWord = lineHasWords ? current + charWidth + word : word;
            if (lineHasWords && withWord > wrapWidth) {
                ++lines;
                widest = std::max(widest, current);
                current = word;
            } else {
                current = withWord;
            }
            lineHasWords = true;
            pos = end + 1;
        }
        ++lines;
        widest = std::max(widest, current);
    }
};

class SilentShell final : public SystemShell {
public:
    bool openUrl(const std::string&) override { return true; }
    void showMessageBox(const std::string&, const std::string&) override {}
};

class RecordingPlatform final : public PlatformBackend {
public:
    const char* name() const override { return "recording"; }
    GraphicsDevice* graphics() override { return nullptr; }
    ImageCodec& images() override { return m_images; }
    FontRasterizer& fonts() override { return m_fonts; }
    AudioBackend& audio() override { return *m_audio; }
    SystemShell& shell() override { return m_shell; }
    Window* window() override { return nullptr; }

private:
    HeaderOnlyImageCodec m_images;
    MetricsOnlyFonts m_fonts;
    std::unique_ptr<AudioBackend> m_audio = createRecordingAudio();
    SilentShell m_shell;
};

} // namespace

std::unique_ptr<PlatformBackend> createRecordingPlatform() {
    return std::make_unique<RecordingPlatform>();
}

} // namespace eng
