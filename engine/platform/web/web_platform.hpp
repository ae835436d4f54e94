// The browser backend: WebGL 1 drawing on the page's canvas, pictures and text decoded in the program, sound
// through OpenAL (Web Audio underneath), the page's pointer, key and visibility events, native web views as
// frames laid over the canvas, and work that would go to threads elsewhere run between frames.
//
// Headless (the page's fixed-clock mode for automation) draws on the same canvas, but the sound is only the
// state a device would show on the simulated clock, the shell and the web views are the engine's stand-ins, and
// time passes only as commands say.
#pragma once

#include "engine/background_work.hpp"
#include "engine/platform.hpp"

#include <memory>
#include <string>

namespace eng {

struct WebPlatformOptions {
    bool headless = false;
    int width = 1024; // headless: the canvas's drawing size in pixels; otherwise it follows the page
    int height = 768;
    std::string canvas = "#canvas"; // CSS selector of the canvas to draw on
    // The asset pack: where the program reads it (the folder the page fetched it into) and where the page's
    // server has it (a URL relative to the page, ending with "/"). Web views turn file: addresses into the pack
    // into addresses on the server.
    std::string assetRoot = "/pack/";
    std::string packUrl = "pack/";
};

// nullptr (logged) when no WebGL context can be made on the canvas.
std::unique_ptr<PlatformBackend> createWebPlatform(const WebPlatformOptions& options);

// The drawing benchmark: startRecordingDraws keeps the batches the device sends to the GPU from now on;
// replayRecordedDraws draws them again on the screen with only the GL calls they need and returns how many there
// were. False / 0 for a device that is not the browser's.
bool startRecordingDraws(GraphicsDevice& device);
int replayRecordedDraws(GraphicsDevice& device);

// Runs background work on the engine thread between frames (the browser build has one thread), oldest first, for
// as long as `budgetSeconds` lasts: a piece of `start` runs whole; a piece of `startInSlices` gets a step with what
// is left of the budget, and stays first in line until a step says it is done, so it is spread over as many
// frames as it needs and the pieces behind it wait. Every call makes progress (at least one piece or one step),
// so work never starves. BackgroundWork's frames that must wait (headless) run all of it at once.
class BetweenFramesExecutor final : public WorkExecutor {
public:
    void start(std::function<void()> work, std::function<void()> finished) override;
    void startInSlices(std::function<bool(double budgetSeconds)> step, std::function<void()> finished) override;
    void runAll() override;
    // Called by the frame loop after a frame is shown. Returns how many pieces finished.
    int runFor(double budgetSeconds);
    bool idle() const { return m_queue.empty(); }

private:
    struct Piece {
        std::function<void()> work, finished;
        std::function<bool(double)> step;
    };
    std::vector<Piece> m_queue;
};

} // namespace eng
