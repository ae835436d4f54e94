// The contract between the engine core and a platform backend.
//
// The core never includes a platform header: everything it needs from a window, a GPU, an image decoder, a font
// rasteriser, a sound device or the operating system goes through the interfaces below. Three backends implement
// them: the SDL2 one (engine/platform/sdl: real window or offscreen software rendering, real sound), the
// recording one (engine/platform/recording: no output at all, for tests of pure logic) and the browser's
// (engine/platform/web: WebGL, Web Audio, the page's events).
//
// Pixel conventions: images are RGBA8 with straight (non-premultiplied) alpha, rows from top to bottom. Vertex
// positions are pixels of the current render target, origin at its top-left corner, y down.
#pragma once

#include "engine/math.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct Image {
    int width = 0;
    int height = 0;
    // width * height * 4 bytes. May be empty for a size-only image (the recording backend decodes only the size).
    std::vector<std::uint8_t> rgba;

    bool hasPixels() const { return !rgba.empty(); }
    // Pixel at (x, y), y counted from the top row. Out of range or no pixels gives transparent black.
    Color4B pixel(int x, int y) const;
};

using TextureHandle = std::uint32_t; // 0 = no texture (untextured geometry is drawn in its vertex colour)

enum class BlendMode { Normal, Additive };

struct Vertex {
    float x = 0, y = 0; // target pixels, y down
    Color4B color;      // multiplies the texel
    float u = 0, v = 0; // 0..1 over the texture
};

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0; // origin top left, y down
};

class GraphicsDevice {
public:
    virtual ~GraphicsDevice() = default;

    // Returns 0 when the texture cannot be created (logged by the backend).
    virtual TextureHandle createTexture(const Image& image) = 0;
    // A texture that can be drawn into with setRenderTarget and read back; cleared to transparent.
    virtual TextureHandle createRenderTarget(int width, int height) = 0;
    virtual void updateTexture(TextureHandle texture, const Image& image) = 0;
    virtual void destroyTexture(TextureHandle texture) = 0;

    // 0 selects the screen (the window, or the offscreen surface when headless).
    virtual void setRenderTarget(TextureHandle target) = 0;
    // Size in pixels of the current target.
    virtual void targetSize(int& width, int& height) = 0;
    virtual void clear(Color4B colour) = 0;
    // nullptr removes the clip rectangle.
    virtual void setClip(const PixelRect* clip) = 0;
    virtual void drawGeometry(TextureHandle texture, const Vertex* vertices, int vertexCount, const int* indices,
                              int indexCount, BlendMode blend) = 0;
    // `quadCount` quads of four vertices each, drawn as the triangles (0, 1, 2) and (0, 2, 3) of each. The edge
    // 0-1 runs along the texture's u and the edge 0-3 along its v (RenderContext::drawQuad makes them so). A
    // device may draw a quad that is a rectangle on screen with a faster call that gives the same picture; the
    // default sends every quad through drawGeometry.
    virtual void drawQuads(TextureHandle texture, const Vertex* vertices, int quadCount, BlendMode blend);
    // Reads back the whole current target.
    virtual Image readPixels() = 0;
    // Carries out the drawing of the frame so far (a device may queue draws until it presents, and a renderer
    // that rasterises on the processor does its work when the frame is shown), so that a present() right after
    // only shows the picture. For a loop that presents at a deadline: the frame's uneven work comes before the
    // wait, and frames reach the screen at even intervals. The default does nothing.
    virtual void finishDrawing() {}
    // Shows the screen target (window only; no-op offscreen).
    virtual void present() = 0;
};

// A PNG encoded a part at a time, for a platform that encodes on its one thread between frames. Used from one
// thread at a time, which may be a worker's.
class PngEncoding {
public:
    virtual ~PngEncoding() = default;
    // Encodes for about `seconds` (infinity: to the end), always making some progress. True once the file's bytes
    // are complete or the encoding has failed, and on every call after.
    virtual bool encodeFor(double seconds) = 0;
    // Once encodeFor has returned true: the file's bytes, or nullopt with the reason in `error`.
    virtual std::optional<std::vector<std::uint8_t>> takeResult(std::string& error) = 0;
};

class ImageCodec {
public:
    virtual ~ImageCodec() = default;
    // nullopt when the file is missing or cannot be decoded; the caller logs.
    virtual std::optional<Image> decodeFile(const std::string& path) = 0;
    virtual bool writePng(const std::string& path, const Image& image) = 0;
    // Encodes `image` as a PNG file's bytes (8 bits per channel, RGBA, straight alpha). Safe to call from a worker
    // thread while the engine thread uses the codec, and silent: a failure returns nullopt with the reason in
    // `error`, for the caller to log on its own thread. The default is a backend that cannot encode.
    virtual std::optional<std::vector<std::uint8_t>> encodePng(const Image& image, std::string& error);
    // Starts encoding `image` in parts (called on the engine thread; the parts may run on a worker). The default
    // encodes it whole with encodePng at the first encodeFor, which suits a codec used on worker threads.
    virtual std::unique_ptr<PngEncoding> startPngEncoding(Image image);
    // True when decodeFile may be called from several threads at once (the texture cache then decodes ahead).
    virtual bool decodesOnAnyThread() const { return false; }
    // Called by a decoding thread that the engine started, as it ends: the place to free what the decoder keeps
    // per thread.
    virtual void threadEnding() {}
};

enum class TextAlign { Left, Center, Right };

class FontRasterizer {
public:
    virtual ~FontRasterizer() = default;
    // Renders UTF-8 text in white-on-transparent (the label tints it) at `pixelSize`, wrapped at `wrapWidth`
    // pixels when that is > 0. A font file that cannot be opened is replaced by a built-in fallback face, with one
    // warning per path. The recording backend returns a size-only image from approximate metrics.
    virtual Image renderText(const std::string& fontPath, float pixelSize, std::string_view text, int wrapWidth,
                             TextAlign align) = 0;
};

// A transparent picture of about the size `text` would take at `pixelSize` (0.55 x size a character of its longest
// line, 1.25 x size a line), for a rasterizer that can draw no face at all: the label stays invisible and its
// layout holds.
Image blankTextImage(int pixelSize, std::string_view text);

using SoundId = std::uint32_t;
inline constexpr SoundId kNoSound = 0xFFFFFFFFu; // what a disabled or failed effect returns

// How many effects a sound device mixes at once; one more is silent. The most ever heard at once in long monkey
// runs (four of 200,000 events, plain and fair, the demo pack) is 6; the monkey acts every 100-300 ms, a child's
// fastest tapping with both hands is about three times that pace, and a pack's sounds may well be twice the demo's
// length, so the channels allow eight times the measured peak, and more.
inline constexpr int kEffectChannels = 64;

// Low-level sound device. Paths are full file paths. The engine's SoundPlayer sits in front of it, keeps the
// observable state the app queries and writes the event log.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual bool playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() = 0;
    // Seconds into the playing music by the device's own clock (where its decoder has got to); negative when no
    // music plays or the backend keeps no such clock. The window loop keeps the frame clock to it.
    virtual double musicPositionSeconds() { return -1; }
    // Seconds into the playing music that the listener hears now: the decoder's position less the sound the
    // device still holds, not yet played. Negative as musicPositionSeconds is; a backend that cannot tell what
    // its device holds gives the decoder's position.
    virtual double heardMusicPositionSeconds() { return musicPositionSeconds(); }
    virtual void setMusicVolume(float volume01) = 0;
    virtual SoundId playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopEffect(SoundId id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void preloadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    // Advances the backend's own clock; the recording backend ends non-looped music by it. Real devices ignore it.
    virtual void advance(double seconds) = 0;
    virtual void shutdown() = 0;
};

// Things the operating system does for the app. Headless backends record nothing here: the engine logs the event
// and does not call the shell at all.
class SystemShell {
public:
    virtual ~SystemShell() = default;
    virtual bool openUrl(const std::string& url) = 0;
    virtual void showMessageBox(const std::string& title, const std::string& message) = 0;
};

enum class KeyCode : int {
    None = 0,
    Back = 6, // the platform Back key; Escape and Backspace on the desktop
    Enter = 35,
    Space = 59,
    Other = 1000,
};

struct PlatformEvent {
    // ToggleFullscreen: the person asked for full screen or back (F11, Alt+Enter on the desktop).
    enum class Kind {
        Quit,
        PointerDown,
        PointerMove,
        PointerUp,
        KeyDown,
        KeyUp,
        Minimized,
        Restored,
        Resized,
        ToggleFullscreen
    };
    Kind kind = Kind::Quit;
    Vec2 pixel;                // pointer position in window pixels, origin top left, y down
    int pointer = 0;           // Pointer*: which finger, where several can touch at once (0 = the first)
    int width = 0, height = 0; // Resized: new window size in pixels
    KeyCode key = KeyCode::None;
};

class Window {
public:
    virtual ~Window() = default;
    virtual bool pollEvent(PlatformEvent& event) = 0;
    // Monotonic seconds since an arbitrary start.
    virtual double nowSeconds() = 0;
    virtual void sizeInPixels(int& width, int& height) = 0;
    // True when the renderer accepted to present in step with the display (vsync). It may still not wait for
    // anything (a virtual display has no refresh), so the frame loop checks before relying on it.
    virtual bool vsyncAccepted() { return false; }
    // Turns presenting in step with the display off (or on again) where the renderer can; false when it cannot.
    virtual bool setVsync(bool /*on*/) { return false; }
    // Full screen (the screen's own size, no border) or back to the window; false where it cannot be done. The
    // new size arrives as a Resized event.
    virtual bool setFullscreen(bool /*on*/) { return false; }
    virtual bool isFullscreen() { return false; }
};

// ----- embedded web views -----
// A native web view lies over the app's drawing, as a phone's does: the platform shows it above the window's
// content, and the engine never draws it. The engine's WebView node (web_view.hpp) drives one and turns its events
// into the node's callbacks.

struct WebViewEvent {
    enum class Kind {
        ShouldStartLoading, // the page (or a loadUrl) asks to go to `url`; answer(request, allow) decides
        DidFinishLoading,
        DidFailLoading,
    };
    Kind kind = Kind::DidFinishLoading;
    std::string url;
    std::uint64_t request = 0; // ShouldStartLoading only
};

class NativeWebView {
public:
    // Destroying the object closes the view.
    virtual ~NativeWebView() = default;
    virtual void loadUrl(const std::string& url) = 0;
    // Where the view lies, in window pixels (origin top left, y down), and the page zoom (CSS pixels to window
    // pixels; 1 = unscaled).
    virtual void place(const PixelRect& frame, float pageZoom) = 0;
    virtual void setVisible(bool visible) = 0;
    // The next event, without waiting. Only the engine thread calls it, so the callbacks it leads to run there
    // whatever thread or process the view lives in.
    virtual bool pollEvent(WebViewEvent& event) = 0;
    // The decision for a ShouldStartLoading event; the page waits for it.
    virtual void answer(std::uint64_t request, bool allow) = 0;
    // False for a stand-in with no page of its own (the scripted one), which the engine draws as a plain panel
    // so that pictures show where the page is.
    virtual bool showsPage() const = 0;
};

class WebViewBackend {
public:
    virtual ~WebViewBackend() = default;
    // Never null: a view that cannot be made reports a failed load for whatever it is asked to load.
    virtual std::unique_ptr<NativeWebView> createWebView() = 0;
};

// Requested drawing-surface format; passed to the platform where it has a meaning.
struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

// One bundle of backends. Pointers that are null mean "not available": no graphics means nothing is drawn (the
// recording backend), no window means headless.
class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;
    virtual const char* name() const = 0;
    virtual GraphicsDevice* graphics() = 0;
    virtual ImageCodec& images() = 0;
    virtual FontRasterizer& fonts() = 0;
    virtual AudioBackend& audio() = 0;
    virtual SystemShell& shell() = 0;
    virtual Window* window() = 0;
    // Native web views; null where there are none (headless: the engine uses its scripted stand-in).
    virtual WebViewBackend* webViews() { return nullptr; }
    // Asset files that may arrive while the app runs (a pack fetched over a network). `folder` is a path under the
    // asset root ending in '/' ("gfx/SceneMenu/", "sfx/"). fetchAssetFolder asks for the folder's files ahead of
    // use; assetFolderReady says whether all of them are there (or have failed for good) and asks for them if not.
    // Where the whole pack is there from the start, every folder is ready.
    virtual void fetchAssetFolder(const std::string& /*folder*/) {}
    virtual bool assetFolderReady(const std::string& /*folder*/) { return true; }
};

} // namespace eng
