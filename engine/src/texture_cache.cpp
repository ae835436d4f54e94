// The texture cache: one texture per path within one memory budget, a visible placeholder (warned once per
// path) for pictures that cannot load.
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/png_header.hpp"
#include "engine/sprite.hpp"
#include "image_preloader_internal.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace eng {
namespace {
std::string fullPath(const std::string& path) {
    return Engine::exists() ? Engine::get().files().fullPathForAsset(path) : path;
}

bool isPictureFile(const std::string& name) {
    const auto dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
    return ext == ".png" || ext == ".jpg" || ext == ".PNG" || ext == ".JPG";
}

long long bytesOf(int width, int height) {
    return 4LL * width * height;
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
    if (m_stats.decodes > 0) {
        ENG_LOG(Info, "TEXTURE",
                "%lld decodes of %lld files (at most %lld of one), %lld on the engine thread; %lld pictures asked for "
                "before they were decoded; %lld pictures let go; peak %.1f MiB of a %.1f MiB budget",
                m_stats.decodes, m_stats.distinctFiles, m_stats.mostDecodesOfOneFile, m_stats.engineThreadDecodes,
                m_stats.picturesAwaited, m_stats.evictions, double(m_stats.peakChargedBytes) / (1 << 20),
                double(m_budget) / (1 << 20));
    }
}

void TextureCache::warnCannotLoad(const std::string& path) {
    if (!m_warned.insert(path).second) {
        return;
    }
    if (const std::optional<PngSize> claimed = readPngSize(fullPath(path)); claimed && !isDecodableSize(*claimed)) {
        ENG_LOG(Warning, "TEXTURE",
                "cannot load %s: it claims %d x %d pixels, larger than a picture may be (%d a side, %lld pixels in "
                "all)",
                path.c_str(), claimed->width, claimed->height, kMaxPictureSide, kMaxPicturePixels);
    } else {
        ENG_LOG(Warning, "TEXTURE", "cannot load %s", path.c_str());
    }
}

bool TextureCache::isKnownBroken(const std::string& path) const {
    // An asset that failed once fails again; a file outside the assets (a saved drawing) may since be whole.
    return m_warned.count(path) != 0 && !std::filesystem::path(path).is_absolute();
}

void TextureCache::countDecode(const std::string& path, bool onEngineThread) {
    ++m_stats.decodes;
    if (onEngineThread) {
        ++m_stats.engineThreadDecodes;
        if (m_workersOnly) {
            ENG_LOG(Debug, "TEXTURE", "%s decoded on the engine thread", path.c_str());
        }
    }
    int& n = m_decodesByFile[path];
    if (n++ == 0) {
        ++m_stats.distinctFiles;
    }
    m_stats.mostDecodesOfOneFile = std::max<long long>(m_stats.mostDecodesOfOneFile, n);
}

std::optional<Image> TextureCache::decodeHere(const std::string& path) {
    if (!Engine::exists() || isKnownBroken(path)) {
        return std::nullopt;
    }
    countDecode(path, true);
    return Engine::get().platform().images().decodeFile(fullPath(path));
}

bool TextureCache::decodesAhead() const {
    return m_decodeExecutor != nullptr || (Engine::exists() && Engine::get().platform().images().decodesOnAnyThread());
}

std::unique_ptr<ImagePreloader> TextureCache::makePreloader() {
    return std::make_unique<ImagePreloader>(Engine::get().platform().images(), 2, m_decodeExecutor);
}

long long TextureCache::chargedBytes() const {
    return m_cachedBytes + (m_preloader ? m_preloader->bytes() : 0);
}

TexturePtr TextureCache::insert(const std::string& path, TexturePtr texture) {
    texture->m_lastUse = Texture::s_useClock;
    const long long bytes = bytesOf(texture->width(), texture->height());
    m_cachedBytes += bytes;
    m_textures[path] = Entry{texture, bytes};
    m_stats.peakChargedBytes = std::max(m_stats.peakChargedBytes, chargedBytes());
    return texture;
}

TexturePtr TextureCache::makeTexture(const std::string& path, std::optional<Image> image) {
    if (image && image->width > 0 && image->height > 0) {
        if (m_pixelsWanted.count(path) != 0) {
            keepPixelCopy(path, *image);
        }
        return insert(path, std::make_shared<Texture>(path, std::move(*image), false));
    }
    warnCannotLoad(path);
    return insert(path, std::make_shared<Texture>(path, placeholderImage(), true));
}

void TextureCache::fill(Texture& texture, std::optional<Image> image) {
    const auto found = m_textures.find(texture.path());
    const bool cached = found != m_textures.end() && found->second.texture.get() == &texture;
    if (image && image->width > 0 && image->height > 0) {
        if (m_pixelsWanted.count(texture.path()) != 0) {
            keepPixelCopy(texture.path(), *image); // asked for by pixelsAtHand: kept before the upload drops them
        }
        texture.setImage(std::move(*image));
    } else {
        // The header promised a picture that did not decode: the checker, at its own size.
        warnCannotLoad(texture.path());
        texture.setImage(placeholderImage());
        texture.m_placeholder = true;
    }
    texture.m_awaitingPixels = false;
    if (cached) {
        m_cachedBytes -= found->second.bytes;
        found->second.bytes = bytesOf(texture.width(), texture.height());
        m_cachedBytes += found->second.bytes;
    }
    m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), texture.path()), m_pending.end());
    texture.handle();
}

void TextureCache::settle(Texture& texture) {
    if (!texture.m_awaitingPixels) {
        return;
    }
    std::optional<std::optional<Image>> outcome;
    bool here = false;
    if (m_preloader) {
        // Decoding on workers only, a draw waits for the worker that has the picture at the front of its queue.
        outcome = m_preloader->take(texture.path(), &here, !m_workersOnly);
    }
    if (outcome) {
        countDecode(texture.path(), here);
        fill(texture, std::move(*outcome));
    } else {
        fill(texture, decodeHere(texture.path()));
    }
}

TexturePtr TextureCache::get(const std::string& path) {
    if (const auto it = m_textures.find(path); it != m_textures.end()) {
        it->second.texture->m_lastUse = Texture::s_useClock;
        return it->second.texture;
    }
    if (!Engine::exists()) {
        return makeTexture(path, std::nullopt);
    }
    if (isKnownBroken(path)) {
        return makeTexture(path, std::nullopt);
    }
    const bool workersOnly = m_workersOnly && decodesAhead();
    if (workersOnly) {
        // A picture the workers have finished is taken as it is; any other is handed out at its header's size
        // while a worker decodes it, ahead of everything queued.
        if (m_preloader) {
            if (auto done = m_preloader->takeIfDone(path)) {
                countDecode(path, false);
                TexturePtr tex = makeTexture(path, std::move(*done));
                m_pending.push_back(path);
                return tex;
            }
        }
        const std::string full = fullPath(path);
        if (const std::optional<PngSize> size = readPngSize(full); size && isDecodableSize(*size)) {
            if (!m_preloader) {
                m_preloader = makePreloader();
            }
            m_preloader->request(path, full, 0, true);
            Image sizeOnly;
            sizeOnly.width = size->width;
            sizeOnly.height = size->height;
            auto tex = std::make_shared<Texture>(path, std::move(sizeOnly), false);
            tex->m_awaitingPixels = true;
            ++m_stats.picturesAwaited;
            m_pending.push_back(path);
            return insert(path, std::move(tex));
        }
        // No size to promise (not a PNG, or a damaged one): decoded here, which also gives its warning now.
    }
    if (m_preloader) {
        bool here = false;
        if (auto ahead = m_preloader->take(path, &here)) {
            countDecode(path, here);
            return makeTexture(path, std::move(*ahead));
        }
    }
    return makeTexture(path, decodeHere(path));
}

void TextureCache::trim(long long limit) {
    while (chargedBytes() > limit) {
        auto oldest = m_textures.end();
        for (auto it = m_textures.begin(); it != m_textures.end(); ++it) {
            const Texture& t = *it->second.texture;
            // Only the cache holds it: nothing draws it or will without asking the cache again.
            if (it->second.texture.use_count() != 1 || t.m_awaitingPixels) {
                continue;
            }
            if (oldest == m_textures.end() || t.m_lastUse < oldest->second.texture->m_lastUse ||
                (t.m_lastUse == oldest->second.texture->m_lastUse && it->first < oldest->first)) {
                oldest = it;
            }
        }
        auto oldestCopy = m_pixelCopies.end();
        for (auto it = m_pixelCopies.begin(); it != m_pixelCopies.end(); ++it) {
            // A copy kept in this frame waits for the loadImage that asked for it with pixelsAtHand.
            if (it->second.lastUse == Texture::s_useClock) {
                continue;
            }
            if (oldestCopy == m_pixelCopies.end() || it->second.lastUse < oldestCopy->second.lastUse ||
                (it->second.lastUse == oldestCopy->second.lastUse && it->first < oldestCopy->first)) {
                oldestCopy = it;
            }
        }
        const bool copyFirst =
            oldestCopy != m_pixelCopies.end() &&
            (oldest == m_textures.end() || oldestCopy->second.lastUse < oldest->second.texture->m_lastUse);
        if (copyFirst) {
            m_cachedBytes -= oldestCopy->second.bytes;
            m_pixelCopies.erase(oldestCopy);
        } else if (oldest != m_textures.end()) {
            m_cachedBytes -= oldest->second.bytes;
            m_textures.erase(oldest);
        } else {
            return; // everything left is in use: over the budget rather than pull a picture from under a sprite
        }
        ++m_stats.evictions;
    }
}

void TextureCache::preloadFolder(const std::string& folder) {
    if (!Engine::exists()) {
        return;
    }
    Engine& e = Engine::get();
    if (!decodesAhead()) {
        return;
    }
    std::string prefix = folder;
    if (!prefix.empty() && prefix.back() != '/') {
        prefix += '/';
    }
    if (std::find(m_wantedFolders.begin(), m_wantedFolders.end(), prefix) == m_wantedFolders.end()) {
        m_wantedFolders.push_back(prefix);
    }
    std::vector<std::string> files = FileSystem::listFiles(e.files().fullPathForAsset(prefix));
    // Sorted, so that the order of work is the same run after run.
    std::sort(files.begin(), files.end());
    for (const std::string& name : files) {
        if (!isPictureFile(name)) {
            continue;
        }
        const std::string path = prefix + name;
        if (m_textures.count(path) != 0 || (m_preloader && m_preloader->has(path))) {
            continue;
        }
        // Sizes come from the files' headers (JPEG counts as small). Loading ahead only fills the budget's free
        // room and lets nothing go: a guess at the next screen is not worth a picture that was really used (the
        // menu, opened again and again, would otherwise be decoded again and again). What does not fit is
        // decoded when it is needed.
        const std::optional<PngSize> size = readPngSize(e.files().fullPathForAsset(path));
        const long long bytes = size && isDecodableSize(*size) ? bytesOf(size->width, size->height) : 0;
        if (chargedBytes() + bytes > m_budget) {
            continue;
        }
        if (!m_preloader) {
            m_preloader = makePreloader();
        }
        m_preloader->request(path, e.files().fullPathForAsset(path), bytes);
        m_stats.peakChargedBytes = std::max(m_stats.peakChargedBytes, chargedBytes());
    }
}

bool TextureCache::isPreloading(const std::string& path) {
    return m_preloader && m_preloader->has(path);
}

void TextureCache::afterFrame(const void* runningScene, double uploadSeconds) {
    ++Texture::s_useClock;
    if (runningScene != m_lastScene) {
        m_lastScene = runningScene;
        m_screenSettling = true;
        // Requests for screens the new one cannot lead to are not worth a worker's time any more; what a worker
        // has decoded is kept, and a picture handed out is always finished.
        if (m_preloader) {
            m_preloader->keepOnly(m_wantedFolders, {m_pending.begin(), m_pending.end()});
        }
        m_wantedFolders.clear();
    }
    if (m_preloader && Engine::exists() && Engine::get().platform().graphics()) {
        using SteadyClock = std::chrono::steady_clock;
        const auto until = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                                    std::chrono::duration<double>(uploadSeconds));
        // Pictures handed out first (a screen waits for them), then those decoded ahead.
        for (const std::string& path : std::vector<std::string>(m_pending)) {
            if (SteadyClock::now() >= until) {
                break;
            }
            const auto found = m_textures.find(path);
            if (found == m_textures.end()) {
                m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), path), m_pending.end());
                continue;
            }
            Texture& tex = *found->second.texture;
            if (!tex.m_awaitingPixels) {
                tex.handle();
                m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), path), m_pending.end());
            } else if (auto done = m_preloader->takeIfDone(path)) {
                countDecode(path, false);
                fill(tex, std::move(*done));
            }
        }
        for (const std::string& path : m_preloader->decoded(16)) {
            if (SteadyClock::now() >= until) {
                break;
            }
            auto ahead = m_preloader->takeIfDone(path);
            if (!ahead) {
                continue;
            }
            countDecode(path, false);
            if (const auto found = m_textures.find(path); found != m_textures.end()) {
                // Cached meanwhile: the decode serves a picture still waiting for it, or pixelsAtHand asked for its
                // pixels (dropping them would have it ask again, and a worker decode the file again, frame after
                // frame); otherwise it is not needed.
                if (found->second.texture->m_awaitingPixels) {
                    fill(*found->second.texture, std::move(*ahead));
                } else if (m_pixelsWanted.count(path) != 0 && *ahead && (*ahead)->width > 0 && (*ahead)->height > 0) {
                    keepPixelCopy(path, **ahead);
                }
                continue;
            }
            // A picture that does not decode becomes the placeholder (and its warning) now rather than later.
            makeTexture(path, std::move(*ahead))->handle();
        }
    }
    trim(m_budget);
    if (m_screenSettling && m_pending.empty()) {
        m_screenSettling = false;
        if (m_afterScreenSettled) {
            m_afterScreenSettled();
        }
    }
}

bool TextureCache::contains(const std::string& path) const {
    return m_textures.count(path) != 0;
}

void TextureCache::remove(const std::string& path) {
    if (const auto found = m_textures.find(path); found != m_textures.end()) {
        m_cachedBytes -= found->second.bytes;
        m_textures.erase(found);
    }
    if (const auto copy = m_pixelCopies.find(path); copy != m_pixelCopies.end()) {
        m_cachedBytes -= copy->second.bytes;
        m_pixelCopies.erase(copy);
    }
    m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), path), m_pending.end());
}

void TextureCache::clear() {
    m_textures.clear();
    m_pixelCopies.clear();
    m_pixelsWanted.clear();
    m_pending.clear();
    m_cachedBytes = 0;
}

std::optional<Image> TextureCache::decodeOnce(const std::string& path) {
    bool here = false;
    if (m_workersOnly && Engine::exists() && decodesAhead()) {
        // Waits for a worker rather than decode on the engine thread (with a decode executor and its piece not
        // run yet, decoded here: the caller needs it now).
        if (!m_preloader) {
            m_preloader = makePreloader();
        }
        m_preloader->request(path, fullPath(path), 0, true);
        if (auto ahead = m_preloader->take(path, &here, false)) {
            countDecode(path, here);
            return std::move(*ahead);
        }
    } else if (m_preloader) {
        if (auto ahead = m_preloader->take(path, &here)) {
            countDecode(path, here);
            return std::move(*ahead);
        }
    }
    return decodeHere(path);
}

std::optional<Image> TextureCache::pixelsOf(const std::string& path) {
    if (std::filesystem::path(path).is_absolute()) {
        // A file outside the assets (a saved drawing) may change between two reads: always read afresh.
        return decodeHere(path);
    }
    if (const auto copy = m_pixelCopies.find(path); copy != m_pixelCopies.end()) {
        copy->second.lastUse = Texture::s_useClock;
        return copy->second.image;
    }
    std::optional<Image> img;
    const auto cached = m_textures.find(path);
    if (cached != m_textures.end() && !cached->second.texture->m_placeholder &&
        cached->second.texture->m_image.hasPixels()) {
        img = cached->second.texture->m_image;
    } else {
        img = decodeOnce(path);
        if (!img || img->width <= 0 || img->height <= 0) {
            return std::nullopt;
        }
        if (cached == m_textures.end()) {
            // The same file is usually drawn too: its texture comes from this decode.
            makeTexture(path, *img);
        } else if (cached->second.texture->m_awaitingPixels) {
            fill(*cached->second.texture, *img);
        }
    }
    if (!img || img->width <= 0 || img->height <= 0) {
        return std::nullopt;
    }
    // Kept for the next time the pixels are asked for (a page opened again), within the budget.
    keepPixelCopy(path, *img);
    return img;
}

void TextureCache::keepPixelCopy(const std::string& path, const Image& image) {
    if (const auto old = m_pixelCopies.find(path); old != m_pixelCopies.end()) {
        m_cachedBytes -= old->second.bytes;
    }
    const long long bytes = bytesOf(image.width, image.height);
    m_pixelCopies[path] = PixelCopy{image, Texture::s_useClock, bytes};
    m_cachedBytes += bytes;
    m_pixelsWanted.erase(path);
    m_stats.peakChargedBytes = std::max(m_stats.peakChargedBytes, chargedBytes());
}

bool TextureCache::pixelsAtHand(const std::string& path) {
    if (!m_workersOnly || !Engine::exists() || !decodesAhead() || std::filesystem::path(path).is_absolute() ||
        isKnownBroken(path) || m_pixelCopies.count(path) != 0) {
        return true;
    }
    if (const auto cached = m_textures.find(path); cached != m_textures.end() &&
                                                   cached->second.texture->m_image.hasPixels() &&
                                                   !cached->second.texture->m_awaitingPixels) {
        return true;
    }
    m_pixelsWanted.insert(path);
    if (m_preloader && m_preloader->has(path)) {
        return m_preloader->isDone(path);
    }
    if (!m_preloader) {
        m_preloader = makePreloader();
    }
    m_preloader->request(path, fullPath(path), 0);
    return false;
}

std::optional<Image> TextureCache::loadImage(const std::string& path) {
    auto img = pixelsOf(path);
    if (!img) {
        warnCannotLoad(path);
        return std::nullopt;
    }
    return img;
}

std::optional<Image> TextureCache::loadPixels(const std::string& path) {
    auto img = pixelsOf(path);
    if (!img) {
        warnCannotLoad(path);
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
        it->second.texture->m_lastUse = Texture::s_useClock;
        return it->second.texture;
    }
    return insert(key, std::make_shared<Texture>(key, make(), false));
}

} // namespace eng
