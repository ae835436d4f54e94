// Canvases: a render-target texture that nodes are drawn into, shown as the node's content, saved as PNG.
//
// Sections: making and clearing, drawing into it, showing it, saving it.
//
// The device target is made on first use rather than in the constructor, so a canvas made before the window's
// renderer exists still works once it does; a clear asked for before then is kept and applied at that moment.
#include "engine/canvas.hpp"

#include "draw_tree_internal.hpp"
#include "engine/engine.hpp"
#include "engine/json.hpp"
#include "engine/log.hpp"
#include "engine/render_context.hpp"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string_view>

namespace eng {
namespace {

// Saves write their files in the order they were asked for, whatever order their encodings finish in, so that of
// two saves of one path the later picture is the one that stays. Encoding, the slow part, still runs side by side.
class WriteTurns {
public:
    std::uint64_t take() { return m_issued++; }
    template <typename F> void inTurn(std::uint64_t ticket, F&& write) {
        std::unique_lock lock(m_mutex);
        m_turn.wait(lock, [&] { return m_next == ticket; });
        write();
        ++m_next;
        m_turn.notify_all();
    }

private:
    std::uint64_t m_issued = 0; // engine thread only
    std::mutex m_mutex;
    std::condition_variable m_turn;
    std::uint64_t m_next = 0;
};

WriteTurns& writeTurns() {
    static WriteTurns turns;
    return turns;
}

GraphicsDevice* device() {
    return Engine::exists() ? Engine::get().platform().graphics() : nullptr;
}

// The one canvas that is between begin and end; drawing is single-threaded and never nested.
Canvas* g_drawing = nullptr;

} // namespace

// ----- making and clearing -----

std::shared_ptr<Canvas> Canvas::create(int width, int height) {
    return std::make_shared<Canvas>(width, height);
}

Canvas::Canvas(int width, int height) {
    if (width < 1 || height < 1) {
        ENG_LOG(Warning, "CANVAS", "size %d x %d raised to at least 1 x 1", width, height);
    }
    m_width = std::max(1, width);
    m_height = std::max(1, height);
    setAnchor({0.5f, 0.5f});
    setContentSize({float(m_width), float(m_height)});
}

Canvas::~Canvas() {
    if (g_drawing == this) {
        g_drawing = nullptr; // a canvas dropped between begin and end: the device keeps drawing to the screen
        if (GraphicsDevice* dev = device()) {
            dev->setRenderTarget(0);
        }
    }
}

TextureHandle Canvas::target() {
    if (m_texture && m_texture->handle() != 0) {
        return m_texture->handle();
    }
    GraphicsDevice* dev = device();
    if (!dev) {
        return 0;
    }
    const TextureHandle handle = dev->createRenderTarget(m_width, m_height);
    if (handle == 0) {
        ENG_LOG(Warning, "CANVAS", "cannot make a %d x %d drawing surface", m_width, m_height);
        return 0;
    }
    m_texture = Texture::fromDeviceTexture("", handle, m_width, m_height);
    return handle;
}

void Canvas::clear(Color4B colour) {
    GraphicsDevice* dev = device();
    const TextureHandle handle = dev ? target() : 0;
    if (handle == 0) {
        m_pendingClear = colour;
        m_hasPendingClear = true;
        return;
    }
    m_hasPendingClear = false;
    if (m_ctx) {
        m_ctx->flush(); // what was drawn before the clear goes first, then is wiped
        dev->setClip(nullptr);
        dev->clear(colour);
        return;
    }
    dev->setRenderTarget(handle);
    dev->setClip(nullptr);
    dev->clear(colour);
    dev->setRenderTarget(0);
}

// ----- drawing into it -----

bool Canvas::begin() {
    if (g_drawing) {
        ENG_LOG(Warning, "CANVAS", "begin while another canvas draws; refused");
        return false;
    }
    GraphicsDevice* dev = device();
    const TextureHandle handle = dev ? target() : 0;
    if (handle == 0) {
        return false; // no device (recording backend): nothing to draw into, and nothing to say each stroke
    }
    dev->setRenderTarget(handle);
    dev->setClip(nullptr);
    if (m_hasPendingClear) {
        dev->clear(m_pendingClear);
        m_hasPendingClear = false;
    }
    // World design units to canvas pixels: into the canvas's local space (origin at its bottom-left corner), then
    // y flipped, since the target's rows run down.
    const Affine flip{1, 0, 0, -1, 0, float(m_height)};
    m_ctx = std::make_unique<RenderContext>(*dev, flip * nodeToWorld().inverse());
    g_drawing = this;
    return true;
}

void Canvas::drawNode(Node& node) {
    if (!m_ctx) {
        if (device()) {
            ENG_LOG(Warning, "CANVAS", "drawNode outside begin/end ignored");
        }
        return;
    }
    internal::drawInPlace(*m_ctx, node);
}

void Canvas::end() {
    if (!m_ctx) {
        return;
    }
    m_ctx->flush();
    m_ctx.reset();
    g_drawing = nullptr;
    if (GraphicsDevice* dev = device()) {
        dev->setRenderTarget(0);
    }
}

Image Canvas::readPixels() {
    GraphicsDevice* dev = device();
    const TextureHandle handle = dev ? target() : 0;
    if (handle == 0) {
        return {};
    }
    if (m_ctx) {
        m_ctx->flush();
        return dev->readPixels();
    }
    dev->setRenderTarget(handle);
    if (m_hasPendingClear) {
        dev->setClip(nullptr);
        dev->clear(m_pendingClear);
        m_hasPendingClear = false;
    }
    Image image = dev->readPixels();
    dev->setRenderTarget(0);
    return image;
}

// ----- showing it -----

void Canvas::draw(RenderContext& ctx, const Affine& world, std::uint8_t opacity, Color3B colour) {
    if (g_drawing == this) {
        return; // a surface cannot be its own source while it is drawn into
    }
    if (opacity == 0 || target() == 0) {
        return;
    }
    if (m_hasPendingClear) {
        clear(m_pendingClear);
    }
    // The target's rows run down like a picture's, so it is drawn the way a sprite draws its texture.
    ctx.drawQuad(m_texture.get(), {{0, 0}, {float(m_width), float(m_height)}}, {{0, 0}, contentSize()}, world,
                 {colour.r, colour.g, colour.b, opacity}, BlendMode::Normal);
}

void Canvas::dumpFields(JsonWriter& out) const {
    out.key("pixels").beginArray().value(m_width).value(m_height).endArray();
}

// ----- saving it -----

void Canvas::saveToFile(const std::string& path, SaveDone done) {
    Image pixels = readPixels();
    if (!Engine::exists()) {
        ENG_LOG(Error, "CANVAS", "no engine to save %s", path.c_str());
        if (done) {
            done(false);
        }
        return;
    }
    Engine& engine = Engine::get();
    struct Outcome {
        bool ok = false;
        std::string error;
    };
    auto outcome = std::make_shared<Outcome>();
    const std::uint64_t ticket = writeTurns().take();
    // The pixels move into the encoding; the canvas itself may be gone by the time it runs. A codec may encode in
    // parts (a platform with one thread spreads them over frames); the file is written once it is whole. Every
    // ticket taken is served (even when there is nothing to write), or the saves after it would wait forever.
    std::shared_ptr<PngEncoding> encoding;
    if (pixels.hasPixels()) {
        encoding = engine.platform().images().startPngEncoding(std::move(pixels));
    }
    auto step = [outcome, encoding, path, ticket](double budgetSeconds) {
        if (encoding && !encoding->encodeFor(budgetSeconds)) {
            return false;
        }
        std::optional<std::vector<std::uint8_t>> bytes;
        std::string error;
        if (!encoding) {
            error = "nothing to save (no drawing device)";
        } else if (bytes = encoding->takeResult(error); !bytes) {
            error = "cannot encode: " + error;
        }
        writeTurns().inTurn(ticket, [&] {
            if (!bytes) {
                return;
            }
            const std::string_view view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
            if (!FileSystem::writeFileAtomic(path, view)) {
                error = "cannot write the file (folder missing or not writable, or disk full)";
                return;
            }
            outcome->ok = true;
        });
        outcome->error = error;
        return true;
    };
    auto finish = [outcome, path, done = std::move(done)]() {
        if (outcome->ok) {
            if (Engine::exists()) {
                Engine::get().recordFileWritten(path);
            }
        } else {
            ENG_LOG(Warning, "CANVAS", "picture not saved to %s: %s", path.c_str(), outcome->error.c_str());
        }
        if (done) {
            done(outcome->ok);
        }
    };
    engine.work().runInSlices(std::move(step), std::move(finish));
}

} // namespace eng
