// The fair drawing benchmark: one stage drawn by the engine and by the best straight SDL calls for the same
// picture, on the software renderer and on OpenGL, in one loop so that both see the same machine load.
//
// A stage is a scene run for a while on the engine. Its frame is then captured as SDL sees it (every texture and
// every quad or triangle list in drawing order), and two baselines are built from the capture once, beforehand:
//
//   copies    each quad that is a rectangle on screen as SDL_RenderCopy / SDL_RenderCopyEx (tinted with the
//             texture's colour and alpha modulation) or SDL_RenderFillRect, everything else SDL_RenderGeometry
//   geometry  every run of draws with one texture and blend mode as one SDL_RenderGeometry call
//   opaque copies  as copies, but opaque pictures at full alpha copied without blending (SDL_BLENDMODE_NONE), and
//             nothing drawn that a later opaque copy over the whole screen hides
//
// The baseline is the fastest of them on each renderer; per frame it does nothing but those calls. Both sides
// draw with the same SDL_Renderer and end each frame by reading one pixel back, which waits for the drawing.
//
// Adding a stage: see /work/notes/window_bench_howto.md (a Stage value and one registerFairDrawStage call).
#pragma once

#include "engine/engine.hpp"

#include <functional>
#include <string>

namespace fairdraw {

struct Stage {
    std::string name;      // benchmark names are "<name>/<renderer>"
    std::string assetRoot; // holds gfx/, sfx/, fonts/
    // Runs the stage's scene on the engine (and whatever the app needs before it). Called once per benchmark.
    std::function<void(eng::Engine&)> start;
    double warmSeconds = 2;       // simulated time stepped at 1/60 s before the frame is captured
    std::function<void()> finish; // optional: undoes app state before the engine goes (Application::install)
};

// Registers "<name>/software" and "<name>/opengl" (the latter skips itself without a display). Counters:
// engine_ms, copies_ms, geometry_ms, opaque_copies_ms, baseline_ms (the fastest baseline), ratio (engine / baseline),
// draws and quads in the frame, and picture_diff: the mean channel difference between the engine's and the baseline's
// picture (rounding only; a large value means the baseline did not draw the same stage).
void registerFairDrawStage(const Stage& stage);

} // namespace fairdraw
