/*
 * Draws a sprite copy straight into the screen's pixels, or returns false so that the caller lets
 * SDL draw it. A copy first passes the size, target and surface checks, then its texels are looked
 * up or read back once, SDL's queue is flushed and the blitter writes the pixels. The read-back
 * texels are kept by texture pointer, so forget() must run when a texture changes or goes, or a
 * stale picture would be drawn.
 */
#include "sdl/sdl_software_sprites.hpp"

#include "engine/log.hpp"

namespace eng::sdl_internal {

SDL_Surface* SoftwareSprites::screenSurface() {
    if (m_screen) {
        return m_screen;
    }
    // The software renderer draws a window into the window's own surface, which SDL hands out again here (the
    // same surface, or after a resize the new one that the renderer takes up as well).
    return m_window ? SDL_GetWindowSurface(m_window) : nullptr;
}

const SoftwareSprites::Picture& SoftwareSprites::pictureOf(SDL_Texture* texture, int width, int height) {
    auto found = m_pictures.find(texture);
    if (found != m_pictures.end()) {
        return found->second;
    }
    // The entry exists before the read is tried, so a failure leaves it empty and later draws find
    // it at once instead of trying again, until forget() drops it.
    Picture& picture = m_pictures[texture];
    // Copied unblended into a scratch target of its size and read back: the very texels SDL draws from.
    SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
    SDL_Texture* scratch =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
    bool read = scratch && SDL_SetRenderTarget(m_renderer, scratch) == 0;
    if (read) {
        // Blend and modulation belong to the texture, so they are neutralised for a raw copy and
        // put back afterwards, whether or not the read worked.
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        read = SDL_RenderCopy(m_renderer, texture, nullptr, nullptr) == 0 &&
               SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
        SDL_SetTextureBlendMode(texture, blend);
        SDL_SetTextureColorMod(texture, r, g, b);
        SDL_SetTextureAlphaMod(texture, a);
    }
    if (!read) {
        ENG_LOG(Warning, "RENDER", "cannot read a %d x %d picture back (%s); SDL draws it", width, height,
                SDL_GetError());
    } else {
        picture.rgba = std::move(rgba);
        // Counting starts at 1 because the blitter takes id 0 as a picture whose scaled copies are
        // not to be stored.
        picture.id = ++m_lastId;
    }
    SDL_SetRenderTarget(m_renderer, previous);
    if (scratch) {
        SDL_DestroyTexture(scratch);
    }
    return picture;
}

bool SoftwareSprites::draw(SDL_Texture* texture, int width, int height, const SpriteCopy& copy) {
    const int maxTexels = copy.blend == SpriteBlend::Additive ? kMaxTexels : kMaxNormalTexels;
    // Dividing keeps width * height from overflowing: an additive picture 300 high may be 65536 /
    // 300 = 218 wide, and 219 is declined. A render target that is set means the copy is not for
    // the screen.
    if (!texture || width <= 0 || height <= 0 || width > maxTexels / height || SDL_GetRenderTarget(m_renderer)) {
        return false;
    }
    SDL_Surface* surface = screenSurface();
    int outputW = 0, outputH = 0;
    if (!surface || SDL_MUSTLOCK(surface) || !SpriteBlitter::canDrawInto(surface->format, copy.blend) ||
        SDL_GetRendererOutputSize(m_renderer, &outputW, &outputH) != 0 || outputW != surface->w ||
        outputH != surface->h) {
        // Logged once only, as this can recur with each copy.
        if (!m_declineLogged) {
            m_declineLogged = true;
            ENG_LOG(Info, "RENDER", "screen surface (%s) not drawn into directly: SDL draws these copies",
                    surface ? SDL_GetPixelFormatName(surface->format->format) : "none");
        }
        return false;
    }
    const Picture& picture = pictureOf(texture, width, height);
    if (picture.rgba.empty()) {
        return false;
    }
    // Without a clip rectangle the whole surface may be drawn on.
    SDL_Rect clip{0, 0, surface->w, surface->h};
    if (SDL_RenderIsClipEnabled(m_renderer)) {
        SDL_RenderGetClipRect(m_renderer, &clip);
    }
    // Whatever SDL still holds queued is drawn first, so that the pixels meet in drawing order.
    SDL_RenderFlush(m_renderer);
    const SpriteTarget target{.pixels = static_cast<std::uint8_t*>(surface->pixels),
                              .width = surface->w,
                              .height = surface->h,
                              .pitch = surface->pitch,
                              .format = surface->format,
                              .clip = clip};
    return m_blitter.draw(target, SpritePixels{picture.rgba.data(), width, height, picture.id}, copy);
}

} // namespace eng::sdl_internal
