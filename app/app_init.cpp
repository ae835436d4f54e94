// The entry hook: the engine calls it once it exists, and the app installs its application object.
#include "app/app_init.hpp"

#include "app/screen_registry.hpp"
#include "app/tavit_application.hpp"
#include "engine/log.hpp"

#include <memory>

void appInitHook() {
    ENG_LOG(Debug, "main", "tavitvelora: installing the application");
    registerAppScreens();
    // Installing replaces (and destroys) an application installed earlier.
    eng::Application::install(std::make_unique<TavitApplication>());
}
