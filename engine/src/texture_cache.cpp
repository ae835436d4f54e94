// The texture cache: one texture per path, a visible placeholder (warned once) for pictures that cannot load.
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/png_header.hpp"
#include "engine/sprite.hpp"
#include "image_preloader_internal.hpp"

#include <algorithm>
#include <chrono>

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

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
    // The workers go before the textures and the engine they decode for.
    m_preloader.reset();
}

TexturePtr TextureCache::makeTexture(const std::string& path, std::optional<Image> image) {
    TexturePtr tex;
    if (image && image->width > 0 && image->height > 0) {
        tex = std::make_shared<Texture>(path, std::move(*image), false);
    } else {
        ENG_LOG(Warning, "TEXTURE", "cannot load %s", path.c_str());
        tex = std::make_shared<Texture>(path, placeholderImage(), true);
    }
    m_textures.emplace(path, tex);
    return tex;
}

TexturePtr TextureCache::get(const std::string& path) {
    if (const auto it = m_textures.find(path); it != m_textures.end()) {
        return it->second;
    }
    if (m_preloader) {
        if (auto ahead = m_preloader->take(path)) {
            return makeTexture(path, std::move(*ahead));
        }
    }
    return makeTexture(path, decode(path));
}

void TextureCache::preloadFolder(const std::string& folder) {
    if (!Engine::exists()) {
        return;
    }
    Engine& e = Engine::get();
    if (!e.platform().images().decodesOnAnyThread()) {
        return;
    }
    std::string prefix = folder;
    if (!prefix.empty() && prefix.back() != '/') {
        prefix += '/';
    }
    for (std::vector<std::string>* folders : {&m_wantedFolders, &m_preloadedFolders}) {
        if (std::find(folders->begin(), folders->end(), prefix) == folders->end()) {
            folders->push_back(prefix);
        }
    }
    std::vector<std::string> files = FileSystem::listFiles(e.files().fullPathForAsset(prefix));
    // Sorted, so that the order of work is the same run after run.
    std::sort(files.begin(), files.end());
    for (const std::string& name : files) {
        const auto dot = name.rfind('.');
        const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
        if (ext != ".png" && ext != ".jpg" && ext != ".PNG" && ext != ".JPG") {
            continue;
        }
        const std::string path = prefix + name;
        if (m_textures.count(path) != 0 || (m_preloader && m_preloader->has(path))) {
            continue;
        }
        // Within the budget of pixels decoded ahead per change of screen; what does not fit is decoded when
        // it is needed, as without loading ahead. Sizes come from the files' headers (JPEG counts as small).
        const std::optional<PngSize> size = readPngSize(e.files().fullPathForAsset(path));
        const long long bytes = size ? 4LL * size->width * size->height : 0;
        if (m_aheadBytes + bytes > kPreloadBudgetBytes) {
            continue;
        }
        m_aheadBytes += bytes;
        if (!m_preloader) {
            m_preloader = std::make_unique<ImagePreloader>(e.platform().images());
        }
        m_preloader->request(path, e.files().fullPathForAsset(path));
    }
}

bool TextureCache::isPreloading(const std::string& path) {
    return m_preloader && m_preloader->has(path);
}

void TextureCache::afterFrame(const void* runningScene, double uploadSeconds) {
    if (runningScene != m_lastScene) {
        m_lastScene = runningScene;
        auto under = [](const std::vector<std::string>& folders, const std::string& path) {
            return std::any_of(folders.begin(), folders.end(),
                               [&](const std::string& prefix) { return path.rfind(prefix, 0) == 0; });
        };
        // Only pictures of folders that were loaded ahead are let go (the rest stay cached as they always were),
        // and only when the cache alone holds them: one the new scene, or anything else, holds stays.
        for (auto it = m_textures.begin(); it != m_textures.end();) {
            const bool drop = it->second.use_count() == 1 && under(m_preloadedFolders, it->first) &&
                              !under(m_wantedFolders, it->first);
            it = drop ? m_textures.erase(it) : std::next(it);
        }
        if (m_preloader) {
            m_preloader->keepOnly(m_wantedFolders);
        }
        m_wantedFolders.clear();
        m_aheadBytes = 0;
    }
    if (!m_preloader || !Engine::exists() || !Engine::get().platform().graphics()) {
        return;
    }
    using SteadyClock = std::chrono::steady_clock;
    const auto until = SteadyClock::now() +
                       std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(uploadSeconds));
    for (const std::string& path : m_preloader->decoded(16)) {
        if (SteadyClock::now() >= until) {
            break;
        }
        if (m_textures.count(path) != 0) {
            continue;
        }
        if (auto ahead = m_preloader->take(path)) {
            // A picture that does not decode becomes the placeholder (and its warning) now rather than later.
            makeTexture(path, std::move(*ahead))->handle();
        }
    }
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
