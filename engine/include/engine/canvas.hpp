// A drawing surface: a node that owns a picture other nodes can be drawn into, shown like a sprite, and saved
// as a PNG file.
//
// Size: `width` x `height` design units, one pixel per unit, whatever the window's pixel scale. Anchor (0.5,
// 0.5) like a sprite, so a 1024 x 768 canvas at (512, 384) covers the design area.
//
// Where things land: a node drawn into the canvas lands where the canvas lies under it on the screen. Its world
// transform (position, scale, rotation of it and its ancestors) is mapped through the canvas's own world
// transform, so a dot drawn at world point p shows at p while the canvas sits where it was placed, and a
// canvas that is not in any tree (a temporary capture target) maps world points through its own position alone.
// The node's drawn colour and opacity (its tint times that of cascading ancestors) and its blend mode apply as on
// the screen; hidden nodes draw nothing.
//
// Drawing: begin(); drawNode(node) as often as needed; end(). Everything drawn between begin and end goes to the
// device in as few batches as the screen would use. Only one canvas draws at a time; drawNode() outside begin/end,
// and a second begin(), are refused with a log line. clear() overwrites every pixel (it may also be called
// between begin and end).
//
// Composition: pixels are stored as drawn with normal blending ("source over"). A translucent dot drawn onto
// transparent pixels keeps its colour multiplied by its alpha, so it shows a little darker when the canvas is
// drawn; opaque dots and opaque pictures come out exact.
//
// Without a graphics device (the recording backend) nothing is drawn, readPixels() gives an empty image and
// saves fail (reported as failed).
//
// Saving: saveToFile(path, done) reads the pixels back at once (so later drawing does not change the saved
// picture), then encodes the PNG (8-bit RGBA, straight alpha) and writes it on a worker thread. The file is
// written as a temporary file in the same folder and renamed over `path` when complete, so no reader ever sees a
// half-written picture and an earlier file stays whole until the new one replaces it. `done(ok)` runs on the
// engine thread at the start of a later frame (headless: always the next one, see background_work.hpp); ok is
// false when there was nothing to read, the encoding failed or the file could not be written, with one log line
// naming the path. The folder must exist: the canvas creates none. The canvas may be released right after
// saveToFile; the write and `done` still happen.
#pragma once

#include "engine/node.hpp"
#include "engine/platform.hpp"
#include "engine/sprite.hpp"

#include <functional>
#include <memory>
#include <string>

namespace eng {

class RenderContext;

class Canvas : public Node {
public:
    // A canvas of width x height (at least 1 x 1; smaller sizes are raised to 1 with a warning), cleared to
    // transparent (all four channels 0).
    static std::shared_ptr<Canvas> create(int width, int height);
    Canvas(int width, int height);
    ~Canvas() override;

    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }

    // Overwrites every pixel with `colour` (straight alpha).
    void clear(Color4B colour);
    // Starts drawing into the canvas. False (and a log line) when another canvas is drawing or there is no device.
    bool begin();
    // Draws `node` and its visible subtree into the canvas, as the screen would draw it.
    void drawNode(Node& node);
    // Ends drawing: the batch goes to the device and the screen is the target again.
    void end();
    bool isDrawing() const { return m_ctx != nullptr; }

    // The canvas's pixels (RGBA8, rows from the top); empty without a graphics device.
    Image readPixels();

    using SaveDone = std::function<void(bool ok)>;
    // Saves the canvas as a PNG file at `path` (a full path); see the header comment.
    void saveToFile(const std::string& path, SaveDone done);

    // The picture the canvas draws with, for sprites that want to show it elsewhere.
    const TexturePtr& texture() const { return m_texture; }

    void draw(RenderContext& ctx, const Affine& world, std::uint8_t opacity, Color3B colour) override;
    const char* kind() const override { return "Canvas"; }
    void dumpFields(JsonWriter& out) const override;

private:
    // Makes the device target on first use (the device may appear after the canvas, as a window opens late).
    TextureHandle target();
    int m_width = 1, m_height = 1;
    TexturePtr m_texture;
    Color4B m_pendingClear{0, 0, 0, 0};
    bool m_hasPendingClear = true;
    std::unique_ptr<RenderContext> m_ctx;
};
using CanvasPtr = std::shared_ptr<Canvas>;

} // namespace eng
