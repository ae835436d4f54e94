// The app's entry hook: the program calls it once, after the Engine exists, to install the application object.
#pragma once

void appInitHook();
