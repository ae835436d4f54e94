// Textures, the texture cache, sprite frames and sprites.
//
// Paths given to the engine are relative to the asset root ("gfx/Box.png"); absolute paths are used as they are.
// A picture that is missing or cannot be decoded becomes a visible placeholder (a 64 x 64 magenta-and-black
// checker) and one warning naming the file; the caller always gets a usable sprite.
#pragma once

#include "engine/node.hpp"
#include "engine/platform.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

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

private:
    std::string m_path;
    Image m_image;
    int m_width = 0, m_height = 0;
    bool m_placeholder = false;
    bool m_keepPixels = false;
    bool m_dirty = true;
    TextureHandle m_handle = 0;
    int m_uploadedW = 0, m_uploadedH = 0;
};
using TexturePtr = std::shared_ptr<Texture>;

class ImagePreloader;

// Shares pictures by path. Entries live until removed, the cache is cleared, or, at a change of running scene,
// nothing uses them any more and no preload asked for them (see afterFrame).
//
// Loading ahead: preloadFolder decodes a folder's pictures on worker threads while the app runs. get() of one of
// them takes the decoded picture, waiting for it when a worker still has it in hand, so what a run shows never
// depends on the workers' speed; afterFrame makes device textures of decoded pictures on the engine thread, a few
// milliseconds' worth a frame, so that the screen that needs them opens without decoding or uploading.
class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    // Never null: a missing picture gives the placeholder (warned once per path).
    TexturePtr get(const std::string& path);
    bool contains(const std::string& path) const;
    void remove(const std::string& path);
    void clear();
    // Decodes a picture for pixel access without caching it; nullopt (and a warning) when missing or broken.
    std::optional<Image> loadImage(const std::string& path);
    // Decodes a picture for reading its pixels (Image::pixel), without caching it: always 8 bits per channel,
    // RGBA, rows from the top, exactly width * height * 4 bytes, whatever the file's own format (grey, palette,
    // RGB without alpha, 16-bit). nullopt and one warning when the file is missing or broken, or when the platform
    // decodes only picture sizes (the recording backend).
    std::optional<Image> loadPixels(const std::string& path);
    // A picture made in code (the particles' soft dot), made once and cached under `key`.
    TexturePtr getGenerated(const std::string& key, const std::function<Image()>& make);
    // The 64 x 64 magenta-and-black checker shown in place of a missing picture.
    static Image placeholderImage();

    // Queues every picture file (.png, .jpg) in the asset folder `folder` ("gfx/SceneMenu/") for decoding ahead;
    // pictures already cached or queued are skipped, and a folder that does not exist is no error. At most
    // kPreloadBudgetBytes of pixels are queued between two changes of running scene (first asked, first
    // queued); the rest are decoded when needed. Does nothing when the platform's codec cannot decode away from
    // the engine thread.
    static constexpr long long kPreloadBudgetBytes = 24LL << 20;
    void preloadFolder(const std::string& folder);
    // Whether `path` is queued or decoded ahead and not yet taken.
    bool isPreloading(const std::string& path);
    // Once a frame, on the engine thread. With a new running scene: drops the cached pictures of preloaded
    // folders that nothing uses and that lie outside the folders preloaded since the scene before (the new
    // scene's next screens), and the queued ones outside them. Then makes device textures of decoded pictures
    // for up to `uploadSeconds`.
    void afterFrame(const void* runningScene, double uploadSeconds = 0.004);

private:
    TexturePtr makeTexture(const std::string& path, std::optional<Image> image);
    std::unordered_map<std::string, TexturePtr> m_textures;
    std::unique_ptr<ImagePreloader> m_preloader; // made on the first preload
    std::vector<std::string> m_wantedFolders;    // preloaded since the last change of running scene
    std::vector<std::string> m_preloadedFolders; // every folder ever preloaded
    const void* m_lastScene = nullptr;
    long long m_aheadBytes = 0; // pixels (RGBA bytes) queued ahead since the last change of running scene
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
