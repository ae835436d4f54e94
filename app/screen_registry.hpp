// The app's table of screens, handed to the framework's registry (framework/screen_registry.hpp).
#pragma once

// Installs every screen of the build into the registry. The entry hook calls it before the application starts;
// calling it again changes nothing.
void registerAppScreens();
