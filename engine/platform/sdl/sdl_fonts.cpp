// Text through SDL2_ttf.
//
// Implemented features:
//  [X] UTF-8 text in white on transparent, anti-aliased (TTF_RenderUTF8_Blended_Wrapped), at a pixel size
//  [X] Line breaks at newlines, and at word boundaries past the wrap width; left, centre or right alignment of lines
//  [X] Open fonts cached by path and size
//  [X] A font that cannot be opened: one warning per path, then the built-in DejaVu Sans Bold; if that is missing
//      too, a transparent picture of roughly the text's size
#include "engine/log.hpp"
#include "sdl/sdl_internal.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace eng::sdl_internal {
namespace {

constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class SdlFonts final : public FontRasterizer {
public:
    SdlFonts() {
        m_ready = TTF_Init() == 0;
        if (!m_ready) {
            ENG_LOG(Warning, "FONT", "font support did not start: %s", TTF_GetError());
        }
    }

    ~SdlFonts() override {
        for (auto& [key, font] : m_fonts) {
            if (font) {
                TTF_CloseFont(font);
            }
        }
        if (m_ready) {
            TTF_Quit();
        }
    }

    Image renderText(const std::string& fontPath, float pixelSize, std::string_view text, int wrapWidth,
                     TextAlign align) override {
        const int size = std::max(1, int(std::lround(pixelSize)));
        TTF_Font* font = open(fontPath, size);
        if (!font) {
            return blankTextImage(size, text);
        }
        TTF_SetFontWrappedAlign(font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                      : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                  : TTF_WRAPPED_ALIGN_CENTER);
        if (text.empty()) {
            return Image{.width = 0, .height = TTF_FontHeight(font), .rgba = {}};
        }
        const std::string copy(text); // SDL_ttf wants a terminated string
        // The wrapped renderer breaks at newlines even with a wrap width of 0, so it serves single lines too.
        SDL_Surface* rendered =
            TTF_RenderUTF8_Blended_Wrapped(font, copy.c_str(), SDL_Color{255, 255, 255, 255}, std::max(0, wrapWidth));
        if (!rendered) {
            ENG_LOG(Warning, "FONT", "cannot render \"%s\": %s", copy.c_str(), TTF_GetError());
            return blankTextImage(size, text);
        }
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rendered);
        if (!rgba) {
            return blankTextImage(size, text);
        }
        Image image{.width = rgba->w, .height = rgba->h, .rgba = {}};
        image.rgba.resize(std::size_t(rgba->w) * std::size_t(rgba->h) * 4);
        SDL_LockSurface(rgba);
        const std::size_t row = std::size_t(rgba->w) * 4;
        for (int y = 0; y < rgba->h; ++y) {
            std::memcpy(image.rgba.data() + row * std::size_t(y),
                        static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(rgba->pitch) * std::size_t(y),
                        row);
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
        return image;
    }

private:
    // The font at `path` and `size`, or the fallback face; nullptr when neither opens.
    TTF_Font* open(const std::string& path, int size) {
        if (!m_ready) {
            return nullptr;
        }
        const bool known = m_badPaths.count(path) == 0;
        if (known) {
            if (TTF_Font* font = cached(path, size)) {
                return font;
            }
            m_badPaths.insert(path);
            ENG_LOG(Warning, "FONT", "cannot open %s (%s); using the built-in face", path.c_str(), TTF_GetError());
        }
        TTF_Font* fallback = cached(kFallbackFont, size);
        if (!fallback && !m_fallbackWarned) {
            m_fallbackWarned = true;
            ENG_LOG(Warning, "FONT", "the built-in face %s is missing too; text stays invisible", kFallbackFont);
        }
        return fallback;
    }

    TTF_Font* cached(const std::string& path, int size) {
        auto key = std::make_pair(path, size);
        auto found = m_fonts.find(key);
        if (found != m_fonts.end()) {
            return found->second;
        }
        TTF_Font* font = TTF_OpenFont(path.c_str(), size);
        if (font) {
            m_fonts.emplace(std::move(key), font);
        }
        return font;
    }

    bool m_ready = false;
    bool m_fallbackWarned = false;
    std::map<std::pair<std::string, int>, TTF_Font*> m_fonts;
    std::set<std::string> m_badPaths;
};

} // namespace

std::unique_ptr<FontRasterizer> createFonts() {
    return std::make_unique<SdlFonts>();
}

} // namespace eng::sdl_internal
