// The texture cache: one texture per path, a visible placeholder (warned once) for pictures that cannot load.
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/sprite.hpp"

namespace eng {
namespace {
std::optional<Image> decode(const std::string& path) {
    if (!Engine::exists()) {
        return std::nullopt;
    }
    Engine& e = Engine::get();
    return e.platform().images().decodeFile(e.files().fullPathForAsset(path));
}
} // namespace

Image TextureCache::placeholderImage() {
    Image img;
    img.width = 64;
    img.height = 64;
    img.rgba.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool magenta = ((x / 8) + (y / 8)) % 2 == 0;
            std::uint8_t* p = &img.rgba[std::size_t(y * 64 + x) * 4];
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    }
    return img;
}

TexturePtr TextureCache::get(const std::string& path) {
    if (const auto it = m_textures.find(path); it != m_textures.end()) {
        return it->second;
    }
    TexturePtr tex;
    if (auto img = decode(path); img && img->width > 0 && img->height > 0) {
        tex = std::make_shared<Texture>(path, std::move(*img), false);
    } else {
        ENG_LOG(Warning, "TEXTURE", "cannot load %s", path.c_str());
        tex = std::make_shared<Texture>(path, placeholderImage(), true);
    }
    m_textures.emplace(path, tex);
    return tex;
}

bool TextureCache::contains(const std::string& path) const {
    return m_textures.count(path) != 0;
}

void TextureCache::remove(const std::string& path) {
    m_textures.erase(path);
}

void TextureCache::clear() {
    m_textures.clear();
}

std::optional<Image> TextureCache::loadImage(const std::string& path) {
    auto img = decode(path);
    if (!img || img->width <= 0 || img->height <= 0) {
        ENG_LOG(Warning, "TEXTURE", "cannot load %s", path.c_str());
        return std::nullopt;
    }
    return img;
}

std::optional<Image> TextureCache::loadPixels(const std::string& path) {
    auto img = decode(path);
    if (!img || img->width <= 0 || img->height <= 0) {
        ENG_LOG(Warning, "TEXTURE", "cannot load %s", path.c_str());
        return std::nullopt;
    }
    if (img->rgba.size() != std::size_t(img->width) * std::size_t(img->height) * 4) {
        ENG_LOG(Warning, "TEXTURE", "no pixels of %s on this platform", path.c_str());
        return std::nullopt;
    }
    return img;
}

TexturePtr TextureCache::getGenerated(const std::string& key, const std::function<Image()>& make) {
    if (const auto it = m_textures.find(key); it != m_textures.end()) {
        return it->second;
    }
    auto tex = std::make_shared<Texture>(key, make(), false);
    m_textures.emplace(key, tex);
    return tex;
}

} // namespace eng
