// The one application object of the process.
#include "engine/application.hpp"

namespace eng {
namespace {
std::unique_ptr<Application>& slot() {
    static std::unique_ptr<Application> app;
    return app;
}
} // namespace

Application* Application::instance() {
    return slot().get();
}

void Application::install(std::unique_ptr<Application> app) {
    // The old one is destroyed after the new one is in place, so its destructor sees a consistent instance().
    std::unique_ptr<Application> old = std::move(slot());
    slot() = std::move(app);
}

} // namespace eng
