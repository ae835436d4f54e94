// The registry's lookups over the table the app installed at start-up.
#include "framework/screen_registry.hpp"

#include <algorithm>

namespace {
// Both spans only view the caller's arrays, so entries are read in place at each lookup.
std::span<const ScreenEntry> g_screens;
std::span<const char* const> g_notBuilt;

const ScreenEntry* entryNamed(std::string_view name) {
    // Compares text, not pointers, in table order; of two rows with the same name the first wins.
    const auto it = std::find_if(g_screens.begin(), g_screens.end(),
                                 [name](const ScreenEntry& entry) { return name == entry.name; });
    return it == g_screens.end() ? nullptr : &*it;
}
} // namespace

void installScreens(std::span<const ScreenEntry> screens, std::span<const char* const> notBuilt) {
    g_screens = screens;
    g_notBuilt = notBuilt;
}

std::span<const ScreenEntry> registeredScreens() {
    return g_screens;
}

std::span<const char* const> screensNotBuilt() {
    return g_notBuilt;
}

ScreenFactory findScreen(std::string_view name) {
    const ScreenEntry* entry = entryNamed(name);
    // Also null for a row registered without a factory, so callers need to test only the result.
    return entry == nullptr ? nullptr : entry->factory;
}

std::vector<std::string> screenPictureFolders(std::string_view name) {
    const ScreenEntry* entry = entryNamed(name);
    if (entry == nullptr || entry->pictureFolders.empty()) {
        // An unregistered "SceneX" yields {"SceneX"}, so the result is never empty.
        return {std::string(name)};
    }
    return {entry->pictureFolders.begin(), entry->pictureFolders.end()};
}

bool isScreenNotBuilt(std::string_view name) {
    // Ignores g_screens; SceneBase asks this only after findScreen gave null, to word its warning.
    return std::any_of(g_notBuilt.begin(), g_notBuilt.end(), [name](const char* n) { return name == n; });
}
