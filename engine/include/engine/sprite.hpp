// Textures, the texture cache, sprite frames and sprites.
//
// Paths given to the engine are relative to the asset root ("gfx/Box.png"); absolute paths are used as they are.
// A picture that is missing or cannot be decoded becomes a visible placeholder (a 64 x 64 magenta-and-black
// checker) and one warning naming the file; the caller always gets a usable sprite.
#pragma once

#include "engine/node.hpp"
#include "engine/platform.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace eng {

class Texture {
public:
    Texture(std::string path, Image image, bool placeholder);
    ~Texture();
    int width() const { return m_width; }
    int height() const { return m_height; }
    Size size() const { return {float(m_width), float(m_height)}; }
    const std::string& path() const { return m_path; }
    bool isPlaceholder() const { return m_placeholder; }
    // Device handle, created on first use when a graphics device exists; 0 otherwise.
    TextureHandle handle();
    // Replaces the pixels (same or new size); used by canvases and labels.
    void setImage(Image image);
    // The decoded pixels are kept only for textures created with keepPixels (see TextureCache::get).
    const Image* pixels() const { return m_keepPixels ? &m_image : nullptr; }
    void setKeepPixels(bool keep) { m_keepPixels = keep; }
    // Wraps an existing device texture (render targets). The Texture then owns and destroys it.
    static std::shared_ptr<Texture> fromDeviceTexture(std::string name, TextureHandle handle, int width, int height);
    // True while the picture's pixels are still being decoded on a worker (its size is known from the file's
    // header); handle() then waits for them.
    bool isAwaitingPixels() const { return m_awaitingPixels; }
    // The cache's clock reading when the picture was last asked for or drawn.
    std::uint64_t lastUse() const { return m_lastUse; }

private:
    friend class TextureCache;
    std::string m_path;
    Image m_image;
    int m_width = 0, m_height = 0;
    bool m_placeholder = false;
    bool m_keepPixels = false;
    bool m_dirty = true;
    bool m_awaitingPixels = false;
    TextureHandle m_handle = 0;
    int m_uploadedW = 0, m_uploadedH = 0;
    std::uint64_t m_lastUse = 0;
    // Advanced by the texture cache once a frame; read when a texture is drawn.
    static std::uint64_t s_useClock;
};
using TexturePtr = std::shared_ptr<Texture>;

class ImagePreloader;
class WorkExecutor;

// Shares pictures by path, within one memory budget.
//
// Every cached picture is charged its decoded size (width x height x 4 bytes), whether its pixels are in memory
// or on the device, and so is every picture queued or decoded ahead and not yet taken. While the charges pass the
// budget, the picture asked for or drawn longest ago is let go, but never one that anything besides the cache
// holds (a sprite, a frame, an action): a picture in use stays, even over the budget. A headless run's budget
// holds the whole picture pack, so that each file is decoded once; a window's is smaller.
//
// Loading ahead: preloadFolder decodes a folder's pictures on worker threads while the app runs, as far as the
// budget allows. Headless (and in tests), get() of one of them takes the decoded picture, waiting for it when a
// worker still has it in hand and decoding it at once when none has started, so what a run shows never depends on
// the workers' speed. With decoding on workers only (a window), get() never decodes on the engine thread: a
// picture not decoded yet is handed out at the size its file's header gives and its pixels come from a worker;
// afterFrame makes device textures of decoded pictures, a few milliseconds' worth a frame, and the director holds
// a fade at its darkest until picturesPending() is false, so that the next screen opens fully drawn.
class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    // Never null: a missing or broken picture gives the placeholder (warned once per path, with the reason when
    // the file claims a size too large to decode).
    TexturePtr get(const std::string& path);
    bool contains(const std::string& path) const;
    void remove(const std::string& path);
    void clear();
    // A picture's pixels for reading; nullopt (and a warning) when missing or broken. An asset's pixels are kept,
    // charged to the budget, for the next call, and its texture is made from the same decode; a file given by an
    // absolute path (a saved drawing) is read afresh every time.
    std::optional<Image> loadImage(const std::string& path);
    // A picture's pixels for reading (Image::pixel), kept as loadImage keeps them: always 8 bits per channel,
    // RGBA, rows from the top, exactly width * height * 4 bytes, whatever the file's own format (grey, palette,
    // RGB without alpha, 16-bit). nullopt and a warning when the file is missing or broken, or when the platform
    // decodes only picture sizes (the recording backend).
    std::optional<Image> loadPixels(const std::string& path);
    // Whether loadImage(path) would return at once. Always true unless decoding on workers only; then false while
    // a worker decodes the picture (asked for here when no one had), so that a caller can try a frame later.
    bool pixelsAtHand(const std::string& path);
    // A picture made in code (the particles' soft dot), made once and cached under `key`.
    TexturePtr getGenerated(const std::string& key, const std::function<Image()>& make);
    // The 64 x 64 magenta-and-black checker shown in place of a missing picture.
    static Image placeholderImage();

    // The budget: the headless one holds the whole picture pack (125.4 MiB decoded) with room to spare; a window's
    // holds the running screen with its next screens and the shared pictures (the song, the largest screen after
    // the sticker book, is 18.4 MiB). The desktop window's is smaller: its device textures are drawn on the
    // processor (llvmpipe, or SDL's software renderer), which keeps them in the process's own memory, so over a
    // walk through every screen each MiB less lowers the peak by about a megabyte, and leaves more pictures still
    // decoding when their screen opens. kWindowBudgetBytes is the page's, where the browser keeps textures apart.
    static constexpr long long kHeadlessBudgetBytes = 160LL << 20;
    static constexpr long long kWindowBudgetBytes = 48LL << 20;
    static constexpr long long kDesktopWindowBudgetBytes = 28LL << 20;
    void setBudgetBytes(long long bytes) { m_budget = bytes; }
    long long budgetBytes() const { return m_budget; }
    // What the budget is charged now: cached pictures plus those queued or decoded ahead.
    long long chargedBytes() const;
    // Whether get() may decode on the engine thread (the default) or leaves all decoding to the workers. Only
    // takes effect where the platform's codec decodes on any thread, or with a decode executor.
    void setDecodeOnWorkersOnly(bool workersOnly) { m_workersOnly = workersOnly; }
    // Decoding ahead (and, decoding on workers only, all decoding) as pieces of work given to `executor` (which
    // must outlive the cache's decoding, and runs them on the engine thread between frames) instead of worker
    // threads: for a platform whose codec works only on the engine thread. nullptr: worker threads, where the
    // codec allows them. Set before the first picture is asked for.
    void setDecodeExecutor(WorkExecutor* executor) { m_decodeExecutor = executor; }
    // Pictures handed out whose pixels are not yet on the device (always false unless decoding on workers only).
    bool picturesPending() const { return !m_pending.empty(); }

    struct Stats {
        long long decodes = 0;             // files decoded, by the workers and on the engine thread
        long long engineThreadDecodes = 0; // of those, decoded on the engine thread
        // Pictures handed out at their header's size while a worker still decoded them (decoding on workers
        // only): the screen built with them waits at its fade's darkest for their pixels.
        long long picturesAwaited = 0;
        long long distinctFiles = 0; // different paths decoded at least once
        long long mostDecodesOfOneFile = 0;
        long long evictions = 0;
        long long peakChargedBytes = 0;
    };
    const Stats& stats() const { return m_stats; }

    // Queues every picture file (.png, .jpg) in the asset folder `folder` ("gfx/SceneMenu/") for decoding ahead;
    // pictures already cached or queued are skipped, and a folder that does not exist is no error. A picture is
    // queued only when it fits in the budget's free room (first asked, first queued; nothing is let go for it);
    // the rest are decoded when needed. Does nothing when the platform's codec cannot decode away from the
    // engine thread and no decode executor is set.
    void preloadFolder(const std::string& folder);
    // Whether `path` is queued or decoded ahead and not yet taken.
    bool isPreloading(const std::string& path);
    // Once a frame, on the engine thread. With a new running scene: drops the queued requests outside the
    // folders preloaded since the scene before (the new scene's next screens). Then makes device textures of
    // decoded pictures for up to `uploadSeconds`, pictures handed out first, and keeps the charges within the
    // budget.
    void afterFrame(const void* runningScene, double uploadSeconds = 0.004);
    // Called from afterFrame once after each change of running scene, on the first frame when every picture handed
    // out is on the device and the pictures over the budget are let go: when the most memory has just been freed
    // (the desktop program gives the freed pages back to the system there). Empty: nothing is called.
    void setAfterScreenSettled(std::function<void()> hook) { m_afterScreenSettled = std::move(hook); }

private:
    friend class Texture;
    struct Entry {
        TexturePtr texture;
        long long bytes = 0;
    };
    struct PixelCopy {
        Image image;
        std::uint64_t lastUse = 0;
        long long bytes = 0;
    };
    TexturePtr insert(const std::string& path, TexturePtr texture);
    // The pixels behind loadImage and loadPixels: a kept copy, the cached texture's pixels or one decode.
    std::optional<Image> pixelsOf(const std::string& path);
    void keepPixelCopy(const std::string& path, const Image& image);
    // One decode of `path` for its pixels: taken from the workers (waited for when decoding on workers only), or
    // decoded here.
    std::optional<Image> decodeOnce(const std::string& path);
    TexturePtr makeTexture(const std::string& path, std::optional<Image> image);
    // Turns a decoding outcome into the texture's pixels (or the placeholder) and uploads it.
    void fill(Texture& texture, std::optional<Image> image);
    // Waits for a handed-out picture's pixels (a draw needs them now).
    void settle(Texture& texture);
    std::optional<Image> decodeHere(const std::string& path);
    void countDecode(const std::string& path, bool onEngineThread);
    bool isKnownBroken(const std::string& path) const;
    // Whether pictures can be decoded away from the frame: on worker threads, or by the decode executor.
    bool decodesAhead() const;
    std::unique_ptr<ImagePreloader> makePreloader();
    void warnCannotLoad(const std::string& path);
    // Lets go of unused pictures, least recently used first, while the charges pass `limit`.
    void trim(long long limit);

    std::unordered_map<std::string, Entry> m_textures;
    std::unordered_map<std::string, PixelCopy> m_pixelCopies; // pixels read by loadImage and loadPixels
    std::unordered_set<std::string> m_pixelsWanted;           // asked for by pixelsAtHand, not kept yet
    long long m_cachedBytes = 0;
    long long m_budget = kHeadlessBudgetBytes;
    bool m_workersOnly = false;
    WorkExecutor* m_decodeExecutor = nullptr;
    std::unique_ptr<ImagePreloader> m_preloader; // made on the first preload
    std::vector<std::string> m_wantedFolders;    // preloaded since the last change of running scene
    std::vector<std::string> m_pending;          // handed-out pictures whose pixels are not on the device yet
    std::unordered_map<std::string, int> m_decodesByFile;
    std::unordered_set<std::string> m_warned;
    const void* m_lastScene = nullptr;
    Stats m_stats;
    std::function<void()> m_afterScreenSettled;
    bool m_screenSettling = false; // a new running scene whose pictures are not all on the device yet
};

// A rectangle of a texture, in texture pixels with the origin at the top-left corner (y down).
struct SpriteFrame {
    TexturePtr texture;
    Rect rect;
};

class Sprite : public Node {
public:
    // From a picture file; placeholder when missing.
    static std::shared_ptr<Sprite> create(const std::string& path);
    static std::shared_ptr<Sprite> createWithTexture(TexturePtr texture);
    static std::shared_ptr<Sprite> createWithTexture(TexturePtr texture, Rect rectPixels);
    static std::shared_ptr<Sprite> createWithFrame(const SpriteFrame& frame);
    // No picture: draws nothing, content size 0 until given one.
    static std::shared_ptr<Sprite> createEmpty();
    Sprite();

    // Swapping the picture keeps position, anchor, scale, rotation, opacity, colour, flip and running actions;
    // the content size follows the new picture.
    void setTexture(const std::string& path);
    void setTexture(TexturePtr texture);
    void setFrame(const SpriteFrame& frame);
    void setTextureRect(Rect rectPixels);
    SpriteFrame frame() const { return {m_texture, m_rect}; }
    const TexturePtr& texture() const { return m_texture; }
    // The path the picture was created from, as given ("" for an empty sprite or a render target).
    const std::string& imagePath() const { return m_imagePath; }
    void setFlippedX(bool flipped) { m_flippedX = flipped; }
    bool isFlippedX() const { return m_flippedX; }
    void setFlippedY(bool flipped) { m_flippedY = flipped; }
    bool isFlippedY() const { return m_flippedY; }
    void setBlendMode(BlendMode mode) { m_blend = mode; }
    BlendMode blendMode() const { return m_blend; }

    void draw(RenderContext& ctx, const Affine& world, std::uint8_t opacity, Color3B colour) override;
    const char* kind() const override { return "Sprite"; }
    void dumpFields(JsonWriter& out) const override;

private:
    TexturePtr m_texture;
    Rect m_rect;
    std::string m_imagePath;
    bool m_flippedX = false;
    bool m_flippedY = false;
    BlendMode m_blend = BlendMode::Normal;
};
using SpritePtr = std::shared_ptr<Sprite>;

// Frames shown one after another by the `animate` action.
struct Animation {
    std::vector<SpriteFrame> frames;
    double secondsPerFrame = 0.1;
    int loops = 1;
    bool restoreOriginalFrame = false;
};

} // namespace eng
