// Temporary start-up until the app's own application object lands: runs an empty scene named "Boot".
#include "app/app_init.hpp"

#include "engine/application.hpp"
#include "engine/engine.hpp"

namespace {
class BootApplication : public eng::Application {
public:
    bool didFinishLaunching() override {
        eng::engine().director().runWithScene(eng::Scene::create("Boot"));
        return true;
    }
    void didEnterBackground() override { eng::engine().director().stopAnimation(); }
    void willEnterForeground() override { eng::engine().director().startAnimation(); }
};
} // namespace

void appInitHook() { eng::Application::install(std::make_unique<BootApplication>()); }
