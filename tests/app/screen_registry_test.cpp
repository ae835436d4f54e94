// The registry against every screen's closing table: each name a closing row gives must be a registered screen or
// one on the list of screens not yet built, and every registered factory must make the screen it is filed under.
#include "framework/scene_base.hpp"
#include "framework/screen_registry.hpp"
#include "tests/scenes/app_fixture.hpp"

#include "engine/services.hpp"
#include "engine/testing/harness.hpp"

#include <algorithm>
#include <set>
#include <string>

using apptest::AppHarness;

namespace {

TEST(ScreenRegistry, EveryClosingRowNamesAKnownScreenAndEveryFactoryMakesItsScreen) {
    std::set<std::string> registered;
    for (const ScreenEntry& entry : registeredScreens()) {
        EXPECT_TRUE(registered.insert(entry.name).second) << entry.name << " is registered twice";
        EXPECT_NE(entry.factory, nullptr) << entry.name;
    }
    for (const char* name : screensNotBuilt()) {
        EXPECT_FALSE(registered.count(name)) << name << " is registered and also listed as not built";
    }

    std::set<std::string> named;
    for (const ScreenEntry& entry : registeredScreens()) {
        AppHarness app;
        app.h().run(entry.factory());
        app.h().step();
        EXPECT_EQ(app.h().sceneName(), entry.name) << "the factory filed under " << entry.name;
        const SceneBase* screen = app.layer<SceneBase>();
        ASSERT_NE(screen, nullptr) << entry.name << " has no screen layer at tag " << kSceneLayerTag;
        EXPECT_FALSE(screen->closingRows().empty()) << entry.name << " leads nowhere";
        for (const ClosingRow& row : screen->closingRows()) {
            const std::string next = row.next;
            named.insert(next);
            EXPECT_TRUE(findScreen(next) != nullptr || isScreenNotBuilt(next))
                << entry.name << " target " << row.target << " names " << next << ", which is not a screen";
            EXPECT_GE(row.fadeSeconds, 0) << entry.name << " target " << row.target;
        }
    }
    // Every screen but the first is reached through some closing row; one that no row names is cut off.
    for (const ScreenEntry& entry : registeredScreens().subspan(1)) {
        EXPECT_TRUE(named.count(entry.name)) << "no screen leads to " << entry.name;
    }
}

// Pictures are decoded ahead from the folders a screen names (its own name unless it declares others): each of
// them must exist in the demo pack and hold pictures, or loading ahead silently finds nothing for that screen.
TEST(ScreenRegistry, EveryScreensPictureFoldersExistInTheDemoPack) {
    const std::string pack = eng::testing::demoAssetRoot();
    ASSERT_FALSE(pack.empty());
    for (const ScreenEntry& entry : registeredScreens()) {
        const std::vector<std::string> folders = screenPictureFolders(entry.name);
        ASSERT_FALSE(folders.empty()) << entry.name;
        for (const std::string& folder : folders) {
            const auto files = eng::FileSystem::listFiles(pack + "/gfx/" + folder);
            EXPECT_TRUE(std::any_of(files.begin(), files.end(),
                                    [](const std::string& f) { return f.size() > 4 && f.ends_with(".png"); }))
                << entry.name << ": no pictures in gfx/" << folder;
        }
    }
    EXPECT_EQ(screenPictureFolders("NoSuchScreen"), std::vector<std::string>{"NoSuchScreen"});
}

} // namespace
