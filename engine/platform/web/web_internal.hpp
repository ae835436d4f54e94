// Internal to the browser backend: the pieces that web_platform.cpp puts together.
#pragma once

#include "engine/platform.hpp"

#include <memory>
#include <string>

namespace eng::web_internal {

// WebGL 1 on the canvas `selector`; nullptr (logged) when the browser gives no context. Headless, the canvas
// keeps the given size; otherwise its drawing size follows its size on the page.
std::unique_ptr<GraphicsDevice> createGraphics(const std::string& selector, bool headless, int width, int height);
std::unique_ptr<ImageCodec> createImageCodec();
std::unique_ptr<FontRasterizer> createFonts();
// Sound through OpenAL; nullptr (logged) when no device opens.
std::unique_ptr<AudioBackend> createOpenAlAudio();
// No sound, only the state a device would show, on the clock that advance() moves (headless runs).
std::unique_ptr<AudioBackend> createSimulatedAudio();
std::unique_ptr<SystemShell> createShell();
std::unique_ptr<Window> createWindowEvents(const std::string& selector);
// Web views as frames over the canvas `selector`; file: addresses under `assetRoot` are loaded from `packUrl`.
std::unique_ptr<WebViewBackend> createFrameWebViews(const std::string& selector, const std::string& assetRoot,
                                                    const std::string& packUrl);

} // namespace eng::web_internal
