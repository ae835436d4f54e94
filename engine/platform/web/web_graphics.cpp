// The graphics device on WebGL 1 (OpenGL ES 2 as the browser offers it).
//
// Implemented features:
//  [X] Textures from RGBA8 images (straight alpha), updated in place or re-made on a size change, sampled
//      linearly with coordinates clamped to the edge
//  [X] Batching: consecutive draws with the same texture, blending and clip go to the GPU as one draw call
//  [X] Normal and additive blending as the desktop's renderer blends (colour by source alpha; additive keeps the
//      target's alpha), textured or plain colour (a white texel)
//  [X] Clip rectangles (scissor), render-target textures (framebuffers, cleared to transparent) and read-back of
//      any target in RGBA byte order, rows from the top
//  [ ] A lost WebGL context (the browser reclaims it under memory pressure) is not restored
#include "engine/log.hpp"
#include "web/web_internal.hpp"
#include "web/web_platform.hpp"

#include <GLES2/gl2.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace eng::web_internal {
namespace {

// Draws textured triangles through one shader program and gathers them into batches on the way.
// drawGeometry copies vertices and indices into two vectors, and flush uploads and draws them in
// one call. Whatever would change how pending triangles look, such as another texture, blending,
// clip or target, or new pixels in a texture, flushes first. Selecting a target sets the
// framebuffer, viewport, projection and scissor together, because they depend on its size and on
// which way up it is stored. Batches can also be recorded as they are drawn and replayed later for
// a benchmark.
constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec4 a_colour;
attribute vec2 a_uv;
uniform vec2 u_scale;
uniform vec2 u_offset;
varying vec4 v_colour;
varying vec2 v_uv;
void main() {
    v_colour = a_colour;
    v_uv = a_uv;
    gl_Position = vec4(a_position * u_scale + u_offset, 0.0, 1.0);
}
)";

// The texel is multiplied by the vertex colour, so a white texel gives the vertex colour itself
// and a white vertex gives the texture unchanged.
constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec4 v_colour;
varying vec2 v_uv;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * v_colour;
}
)";

// glCompileShader returns nothing, so the status is asked for afterwards; on failure up to 511
// characters of the driver's message go to the log.
GLuint compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        ENG_LOG(Error, "RENDER", "shader does not compile: %s", log);
    }
    return shader;
}

class WebGraphics final : public GraphicsDevice {
public:
    WebGraphics(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context, std::string selector, bool headless)
        : m_context(context), m_selector(std::move(selector)), m_headless(headless) {
        emscripten_webgl_make_context_current(m_context);
        // WebGL 1 draws with 8 or 16 bit indices unless this extension is on. The batches use 32
        // bit ones, so that a batch may hold more than 65,536 vertices.
        emscripten_webgl_enable_extension(m_context, "OES_element_index_uint");
        const GLuint program = glCreateProgram();
        glAttachShader(program, compile(GL_VERTEX_SHADER, kVertexShader));
        glAttachShader(program, compile(GL_FRAGMENT_SHADER, kFragmentShader));
        // Locations take effect at linking, so they are bound before it. flush and replayRecorded
        // rely on the numbers 0, 1 and 2.
        glBindAttribLocation(program, 0, "a_position");
        glBindAttribLocation(program, 1, "a_colour");
        glBindAttribLocation(program, 2, "a_uv");
        glLinkProgram(program);
        // glUniform calls act on the program in use, so this comes before the sampler is set and
        // before selectTarget sends the projection.
        glUseProgram(program);
        m_scale = glGetUniformLocation(program, "u_scale");
        m_offset = glGetUniformLocation(program, "u_offset");
        // Texture unit 0 is the default active unit, and the code here does not switch units.
        glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
        glGenBuffers(1, &m_vertexBuffer);
        glGenBuffers(1, &m_indexBuffer);
        // Both buffers stay bound from here on; flush and replayRecorded upload into them without
        // binding them again.
        glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        // Blending stays on; the factors are chosen for each batch.
        glEnable(GL_BLEND);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        const std::uint8_t white[4] = {255, 255, 255, 255};
        m_white = makeGlTexture(1, 1, white);
        // Comes last, since it needs the program in use and both uniform locations. It reads the
        // canvas size for the viewport and the projection.
        selectTarget(0);
    }

    // GL objects can be deleted only while their context exists, so the context goes last and
    // takes the program and the buffers with it.
    ~WebGraphics() override {
        for (auto& [handle, entry] : m_textures) {
            release(entry);
        }
        glDeleteTextures(1, &m_white);
        emscripten_webgl_destroy_context(m_context);
    }

    // Returns 0 for a refused image. 0 is not a texture's handle: drawGeometry takes it as plain
    // colour and setRenderTarget as the screen.
    TextureHandle createTexture(const Image& image) override {
        if (!validSize(image.width, image.height) || !image.hasPixels()) {
            ENG_LOG(Warning, "RENDER", "cannot make a %d x %d texture", image.width, image.height);
            return 0;
        }
        flush();
        Entry entry{makeGlTexture(image.width, image.height, image.rgba.data()), 0, image.width, image.height};
        return remember(entry);
    }

    TextureHandle createRenderTarget(int width, int height) override {
        if (!validSize(width, height)) {
            ENG_LOG(Warning, "RENDER", "cannot make a %d x %d render target", width, height);
            return 0;
        }
        // The pending batch belongs to the present target, so it is drawn before the new one is
        // selected for clearing.
        flush();
        Entry entry{makeGlTexture(width, height, nullptr), 0, width, height};
        // On failure the framebuffer is already deleted and set to 0, so release has just the
        // texture left to delete.
        if (!attachFramebuffer(entry)) {
            release(entry);
            return 0;
        }
        // The entry has to be in the map first, because selectTarget looks the handle up there.
        const TextureHandle handle = remember(entry);
        const TextureHandle previous = m_target;
        selectTarget(handle);
        // A clip in force would limit glClear to its rectangle. Going back to the previous target
        // below runs applyClip, which puts the scissor back.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        selectTarget(previous);
        return handle;
    }

    void updateTexture(TextureHandle handle, const Image& image) override {
        auto found = m_textures.find(handle);
        if (found == m_textures.end()) {
            ENG_LOG(Warning, "RENDER", "update of unknown texture %u ignored", handle);
            return;
        }
        if (!validSize(image.width, image.height) || !image.hasPixels()) {
            return;
        }
        // Draws already queued with this texture must show its old pixels, so they go out before
        // the upload.
        flush();
        Entry& entry = found->second;
        glBindTexture(GL_TEXTURE_2D, entry.texture);
        // A new size re-makes the storage under the same GL name, so the handle stays valid and a
        // framebuffer keeps its attachment. An equal size just overwrites the pixels.
        if (entry.width != image.width || entry.height != image.height) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         image.rgba.data());
            entry.width = image.width;
            entry.height = image.height;
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE,
                            image.rgba.data());
        }
        m_boundTexture = entry.texture;
        if (m_target == handle) {
            selectTarget(handle); // the viewport follows the new size
        }
    }

    // An unknown handle, 0 included, is ignored. The pending batch may still use the texture, so
    // it is drawn before the deletion.
    void destroyTexture(TextureHandle handle) override {
        auto found = m_textures.find(handle);
        if (found == m_textures.end()) {
            return;
        }
        flush();
        // Moves to the screen while the entry still exists; a target left on an erased handle
        // would make the lookup in bindTargetFramebuffer throw.
        if (m_target == handle) {
            selectTarget(0);
        }
        // Deleting a bound texture unbinds it, and GL may give the same name to a later one. The
        // remembered binding is reset so that it cannot match by accident.
        if (m_boundTexture == found->second.texture) {
            m_boundTexture = 0;
        }
        release(found->second);
        m_textures.erase(found);
    }

    // A plain texture has framebuffer 0, which is how it is told from a target; it and an unknown
    // handle fall back to the screen.
    void setRenderTarget(TextureHandle handle) override {
        if (handle != 0) {
            auto found = m_textures.find(handle);
            if (found == m_textures.end() || found->second.framebuffer == 0) {
                ENG_LOG(Warning, "RENDER", "texture %u is not a render target; drawing to the screen", handle);
                handle = 0;
            }
        }
        flush();
        selectTarget(handle);
    }

    // Gives the size stored by the last selectTarget; for the screen that is the canvas size read
    // at that moment.
    void targetSize(int& width, int& height) override {
        width = m_targetWidth;
        height = m_targetHeight;
    }

    // Queued draws go out first, or they would appear on top of the cleared picture. glClear obeys
    // the scissor, so with a clip set just that rectangle is cleared.
    void clear(Color4B colour) override {
        flush();
        glClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void setClip(const PixelRect* clip) override {
        const bool on = clip != nullptr;
        const PixelRect rect = on ? *clip : PixelRect{};
        // Setting the same clip again, or none when none is set, leaves the batch open, so that
        // neighbouring draws still merge.
        if (on == m_clipOn && (!on || std::memcmp(&rect, &m_clip, sizeof rect) == 0)) {
            return;
        }
        // The queued triangles were made under the old clip and have to be drawn before it
        // changes.
        flush();
        m_clipOn = on;
        m_clip = rect;
        applyClip();
    }

    // Copies the geometry into the batch, so the caller's arrays need not outlive the call. An
    // unknown texture draws nothing and leaves the pending batch as it was.
    void drawGeometry(TextureHandle handle, const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                      BlendMode blend) override {
        if (vertexCount <= 0) {
            return;
        }
        GLuint texture = m_white;
        if (handle != 0) {
            auto found = m_textures.find(handle);
            if (found == m_textures.end()) {
                return;
            }
            texture = found->second.texture;
        }
        // One GL call has one texture and one set of blend factors, so a change of either closes
        // the batch.
        if (texture != m_batchTexture || blend != m_batchBlend) {
            flush();
            m_batchTexture = texture;
            m_batchBlend = blend;
        }
        // The caller's indices count from its own first vertex. With 4 vertices already queued,
        // its index 2 becomes 6.
        const auto base = std::uint32_t(m_vertices.size());
        m_vertices.insert(m_vertices.end(), vertices, vertices + vertexCount);
        if (handle == 0) {
            for (auto v = m_vertices.end() - vertexCount; v != m_vertices.end(); ++v) {
                // Plain colour samples the middle of the white texel, whatever coordinates the
                // caller left in the vertices.
                v->u = v->v = 0.5f;
            }
        }
        if (indexCount > 0) {
            for (int i = 0; i < indexCount; ++i) {
                if (indices[i] < 0 || indices[i] >= vertexCount) {
                    continue;
                }
                m_indices.push_back(base + std::uint32_t(indices[i]));
            }
        } else {
            // Without indices the vertices are taken in order, three to a triangle: 6 vertices
            // make 2 triangles.
            for (int i = 0; i < vertexCount; ++i) {
                m_indices.push_back(base + std::uint32_t(i));
            }
        }
    }

    Image readPixels() override {
        // Queued triangles have to reach the target before it is read.
        flush();
        Image image{.width = m_targetWidth, .height = m_targetHeight, .rgba = {}};
        if (image.width <= 0 || image.height <= 0) {
            return {};
        }
        image.rgba.resize(std::size_t(image.width) * std::size_t(image.height) * 4);
        glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
        if (m_target == 0) {
            // The screen's rows run from the bottom; a target's are stored as they were drawn, top first.
            const std::size_t row = std::size_t(image.width) * 4;
            std::vector<std::uint8_t> swap(row);
            // Swaps rows from the outside in, and an odd middle row stays where it is: with a
            // height of 5, rows 0 and 4 and then 1 and 3 change places.
            for (int y = 0; y < image.height / 2; ++y) {
                std::uint8_t* a = image.rgba.data() + row * std::size_t(y);
                std::uint8_t* b = image.rgba.data() + row * std::size_t(image.height - 1 - y);
                std::memcpy(swap.data(), a, row);
                std::memcpy(a, b, row);
                std::memcpy(b, swap.data(), row);
            }
        }
        return image;
    }

    void finishDrawing() override { flush(); }

    void present() override {
        flush();
        if (!m_headless) {
            // The canvas follows its size on the page (the device's pixels), checked once a frame.
            int width = 0, height = 0;
            double cssWidth = 0, cssHeight = 0;
            emscripten_get_element_css_size(m_selector.c_str(), &cssWidth, &cssHeight);
            const double ratio = emscripten_get_device_pixel_ratio();
            // CSS size times the pixel ratio, rounded to the nearest pixel: 333.3 * 1.5 = 499.95,
            // which gives 500. At least 1 is kept for a canvas that is hidden or collapsed.
            width = std::max(1, int(cssWidth * ratio + 0.5));
            height = std::max(1, int(cssHeight * ratio + 0.5));
            int current = 0, currentHeight = 0;
            emscripten_get_canvas_element_size(m_selector.c_str(), &current, &currentHeight);
            // Setting a canvas's size resets its contents even when the value is the same, so it
            // is done only on a difference.
            if (current != width || currentHeight != height) {
                emscripten_set_canvas_element_size(m_selector.c_str(), width, height);
                // The viewport and projection still hold the old size. With a texture selected
                // nothing is needed now, as the next switch to the screen reads the size again.
                if (m_target == 0) {
                    selectTarget(0);
                }
            }
        }
        // The browser shows the canvas when the frame's task returns.
    }

private:
    // A framebuffer of 0 marks a texture that can be sampled but not drawn into.
    struct Entry {
        GLuint texture = 0;
        GLuint framebuffer = 0;
        int width = 0, height = 0;
    };

    // The limit also keeps sizes in bytes within an int: 8192 * 8192 * 4 = 268,435,456.
    static bool validSize(int width, int height) { return width > 0 && height > 0 && width <= 8192 && height <= 8192; }

    // Leaves the new texture bound and notes that in m_boundTexture, so that flush knows it has to
    // bind the batch's own texture again.
    GLuint makeGlTexture(int width, int height, const void* pixels) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        m_boundTexture = texture;
        // WebGL 1 samples a texture whose sides are not powers of two as black unless it has no
        // mipmap filter and is clamped to the edge, so these settings are required for images of
        // free size.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (pixels) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        } else {
            // WebGL hands out new textures cleared to transparent black.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        }
        return texture;
    }

    // Binds the new framebuffer just to attach and check it, then returns to the current target's.
    // On failure the entry's framebuffer is 0 again.
    bool attachFramebuffer(Entry& entry) {
        glGenFramebuffers(1, &entry.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, entry.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, entry.texture, 0);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (!complete) {
            ENG_LOG(Warning, "RENDER", "cannot draw into a %d x %d texture", entry.width, entry.height);
            glDeleteFramebuffers(1, &entry.framebuffer);
            entry.framebuffer = 0;
        }
        bindTargetFramebuffer();
        return complete;
    }

    // Deletes the GL objects but leaves the map alone; destroyTexture erases the entry itself.
    void release(Entry& entry) {
        if (entry.framebuffer) {
            glDeleteFramebuffers(1, &entry.framebuffer);
        }
        glDeleteTextures(1, &entry.texture);
    }

    // The counter starts at 1 and goes up, so 0 stays free for the screen and plain colour, and a
    // destroyed handle is not passed on to the next texture.
    TextureHandle remember(const Entry& entry) {
        const TextureHandle handle = m_next++;
        m_textures.emplace(handle, entry);
        return handle;
    }

    // Framebuffer 0 is the canvas. Any other target must still be in the map, since at() throws on
    // a missing handle.
    void bindTargetFramebuffer() {
        GLuint framebuffer = 0;
        if (m_target != 0) {
            framebuffer = m_textures.at(m_target).framebuffer;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    }

    // Does not flush: geometry still queued would land in the new target, so setRenderTarget and
    // createRenderTarget flush before they call it.
    void selectTarget(TextureHandle handle) {
        m_target = handle;
        if (handle != 0) {
            const Entry& entry = m_textures.at(handle);
            m_targetWidth = entry.width;
            m_targetHeight = entry.height;
        } else {
            emscripten_get_canvas_element_size(m_selector.c_str(), &m_targetWidth, &m_targetHeight);
        }
        bindTargetFramebuffer();
        glViewport(0, 0, m_targetWidth, m_targetHeight);
        // Target pixels, y down, to clip space. The screen shows row 0 at its top; a texture target keeps row 0
        // first in memory, where sampling at v = 0 reads it, so that drawing it back shows it upright.
        const float sx = 2.0f / float(std::max(1, m_targetWidth));
        // Clip space is 2 wide and 2 high, so a pixel of an 800 x 600 target is 0.0025 by 0.0033.
        // The lower bound of 1 avoids dividing by zero.
        const float sy = 2.0f / float(std::max(1, m_targetHeight));
        if (handle == 0) {
            // On the screen y is flipped: pixel (0, 0) goes to (-1, 1), the top left corner, and
            // (400, 300) of 800 x 600 to (0, 0).
            glUniform2f(m_scale, sx, -sy);
            glUniform2f(m_offset, -1.0f, 1.0f);
        } else {
            glUniform2f(m_scale, sx, sy);
            glUniform2f(m_offset, -1.0f, -1.0f);
        }
        // The scissor's y depends on the target's kind and height, so it is worked out again on
        // each switch.
        applyClip();
    }

    void applyClip() {
        if (!m_clipOn) {
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        glEnable(GL_SCISSOR_TEST);
        // GL refuses a negative scissor size, so it becomes 0, which lets nothing through.
        const int w = std::max(0, m_clip.w), h = std::max(0, m_clip.h);
        // Scissor rows count from the bottom of the screen: in a height of 600, a clip at y 10 and
        // 100 high starts at 600 - 110 = 490. A texture target keeps row 0 first, so its y is used
        // as it is.
        const int y = m_target == 0 ? m_targetHeight - (m_clip.y + h) : m_clip.y;
        glScissor(m_clip.x, y, w, h);
    }

    // Sends the queued triangles to the current target and empties the batch. With nothing queued
    // it costs no GL call, so the other methods can call it freely.
    void flush() {
        if (m_indices.empty()) {
            m_vertices.clear();
            return;
        }
        // m_boundTexture mirrors GL's binding and saves binding the same texture twice. Code that
        // binds a texture elsewhere has to update or reset it.
        if (m_boundTexture != m_batchTexture) {
            glBindTexture(GL_TEXTURE_2D, m_batchTexture);
            m_boundTexture = m_batchTexture;
        }
        if (m_batchBlend == BlendMode::Additive) {
            // Additive adds the source colour times its alpha and leaves the target's alpha alone.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        } else {
            // Alpha has its own factors, so coverage builds up correctly in a texture target: 0.5
            // over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_vertices.size() * sizeof(Vertex)), m_vertices.data(),
                     GL_STREAM_DRAW);
        constexpr GLsizei stride = sizeof(Vertex);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
        // The four colour bytes are normalised, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(Vertex, color)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_indices.size() * sizeof(std::uint32_t)), m_indices.data(),
                     GL_STREAM_DRAW);
        // With an element buffer bound, the last argument is an offset into it, so nullptr means
        // its start.
        glDrawElements(GL_TRIANGLES, GLsizei(m_indices.size()), GL_UNSIGNED_INT, nullptr);
        if (m_recording) {
            // The vectors are copied, not moved, because the batch is cleared just below. The
            // texture is kept by its GL name, so it must still exist at the replay.
            m_recorded.push_back({m_batchTexture, m_batchBlend, m_vertices, m_indices});
        }
        m_vertices.clear();
        m_indices.clear();
    }

public:
    // The drawing benchmark's baseline: the frame's batches as they reached the GPU, drawn again with nothing but
    // the GL calls they need (the screen's projection, no clip), to compare the engine's drawing with.
    void startRecording() {
        m_recorded.clear();
        m_recording = true;
    }
    // A batch is recorded when flush draws it, so geometry still queued at this point is not part
    // of the recording.
    void stopRecording() { m_recording = false; }
    // Draws the batches in their recorded order onto the screen without clearing it first. A batch
    // holds no target, so those first drawn into a texture land on the screen too.
    void replayRecorded() {
        selectTarget(0);
        for (const Batch& batch : m_recorded) {
            glBindTexture(GL_TEXTURE_2D, batch.texture);
            if (batch.blend == BlendMode::Additive) {
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            } else {
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch.vertices.size() * sizeof(Vertex)), batch.vertices.data(),
                         GL_STREAM_DRAW);
            constexpr GLsizei stride = sizeof(Vertex);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
            glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                  reinterpret_cast<const void*>(offsetof(Vertex, color)));
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(batch.indices.size() * sizeof(std::uint32_t)),
                         batch.indices.data(), GL_STREAM_DRAW);
            glDrawElements(GL_TRIANGLES, GLsizei(batch.indices.size()), GL_UNSIGNED_INT, nullptr);
        }
        // The loop binds textures without updating the mirror. 0 matches no real texture, so the
        // next flush binds its own again.
        m_boundTexture = 0;
    }
    std::size_t recordedBatches() const { return m_recorded.size(); }

private:
    // Owns copies of its geometry, so it stays intact while the live batch is refilled.
    struct Batch {
        GLuint texture;
        BlendMode blend;
        std::vector<Vertex> vertices;
        std::vector<std::uint32_t> indices;
    };
    bool m_recording = false;
    std::vector<Batch> m_recorded;

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE m_context;
    std::string m_selector;
    bool m_headless;
    // GL ignores a uniform sent to location -1, so these values do nothing until the constructor
    // has looked the real ones up.
    GLint m_scale = -1, m_offset = -1;
    GLuint m_vertexBuffer = 0, m_indexBuffer = 0, m_white = 0, m_boundTexture = 0;
    std::unordered_map<TextureHandle, Entry> m_textures;
    TextureHandle m_next = 1;
    TextureHandle m_target = 0;
    int m_targetWidth = 0, m_targetHeight = 0;
    bool m_clipOn = false;
    PixelRect m_clip{};
    // The open batch. Its indices already count from the start of m_vertices, so both vectors are
    // cleared together.
    std::vector<Vertex> m_vertices;
    std::vector<std::uint32_t> m_indices;
    // Texture and blending of the queued triangles; drawGeometry changes them only after a flush.
    GLuint m_batchTexture = 0;
    BlendMode m_batchBlend = BlendMode::Normal;
};

} // namespace

// The cast gives null for a device of another kind, which is reported as false, with nothing
// recorded.
bool startRecording(GraphicsDevice& device) {
    auto* web = dynamic_cast<WebGraphics*>(&device);
    if (web) {
        web->startRecording();
    }
    return web != nullptr;
}

// Recording stops before the replay and the count comes back: 0 for another kind of device or an
// empty recording.
int replayRecorded(GraphicsDevice& device) {
    auto* web = dynamic_cast<WebGraphics*>(&device);
    if (!web) {
        return 0;
    }
    web->stopRecording();
    web->replayRecorded();
    return int(web->recordedBatches());
}

std::unique_ptr<GraphicsDevice> createGraphics(const std::string& selector, bool headless, int width, int height) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // Without an alpha channel the canvas is opaque, so alpha written by the drawing does not let
    // the page show through.
    attributes.alpha = false;
    attributes.depth = false;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.premultipliedAlpha = false;
    // Shots are read back after the frame's task; headless frames are only ever read, never shown live.
    attributes.preserveDrawingBuffer = headless;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    // Headless canvases get their size here, before the constructor reads it, because present
    // resizes only visible ones.
    if (headless) {
        emscripten_set_canvas_element_size(selector.c_str(), width, height);
    }
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(selector.c_str(), &attributes);
    // Emscripten reports errors as values of 0 or below. The caller gets null and has to check for
    // it.
    if (context <= 0) {
        ENG_LOG(Error, "RENDER", "the browser gives no WebGL context on %s (%d)", selector.c_str(), int(context));
        return nullptr;
    }
    return std::make_unique<WebGraphics>(context, selector, headless);
}

} // namespace eng::web_internal

namespace eng {

// Call this before the frame to be measured and replayRecordedDraws after it has been flushed; a
// new start drops the earlier recording.
bool startRecordingDraws(GraphicsDevice& device) {
    return web_internal::startRecording(device);
}

int replayRecordedDraws(GraphicsDevice& device) {
    return web_internal::replayRecorded(device);
}

} // namespace eng
