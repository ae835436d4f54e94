// The registry against every screen's closing table: each name a closing row gives must be a registered screen or
// one on the list of screens not yet built, and every registered factory must make the screen it is filed under.
#include "app/screen_registry.hpp"
#include "engine/services.hpp"
#include "engine/sprite.hpp"
#include "engine/testing/harness.hpp"
#include "framework/scene_base.hpp"
#include "framework/screen_registry.hpp"
#include "tests/scenes/app_fixture.hpp"

#include <algorithm>
#include <set>
#include <string>

using apptest::AppHarness;

namespace {

TEST(ScreenRegistry, EveryClosingRowNamesAKnownScreenAndEveryFactoryMakesItsScreen) {
    registerAppScreens();
    ASSERT_FALSE(registeredScreens().empty());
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

// Pictures are decoded ahead from the folders a screen names (its own name unless it declares others). Every
// picture a screen shows from a folder under gfx/ must come from one of them, or loading ahead misses it; and a
// folder a screen declares must exist in the demo pack.
TEST(ScreenRegistry, ThePicturesAScreenShowsLieInTheFoldersItNames) {
    registerAppScreens();
    ASSERT_FALSE(registeredScreens().empty());
    const std::string pack = eng::testing::demoAssetRoot();
    ASSERT_FALSE(pack.empty());
    for (const ScreenEntry& entry : registeredScreens()) {
        const std::vector<std::string> folders = screenPictureFolders(entry.name);
        ASSERT_FALSE(folders.empty()) << entry.name;
        for (const char* declared : entry.pictureFolders) {
            EXPECT_FALSE(eng::FileSystem::listFiles(pack + "/gfx/" + declared).empty())
                << entry.name << " names gfx/" << declared << ", which holds nothing";
        }
        AppHarness app;
        app.h().run(entry.factory());
        app.h().step(30);
        std::set<std::string> outside;
        app.h().find([&](const eng::Node& node) {
            const auto* sprite = dynamic_cast<const eng::Sprite*>(&node);
            const std::string path = sprite ? sprite->imagePath() : "";
            const auto slash = path.find('/', 4);
            if (path.rfind("gfx/", 0) == 0 && slash != std::string::npos) {
                const std::string folder = path.substr(4, slash - 4);
                if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
                    outside.insert(path);
                }
            }
            return false;
        });
        for (const std::string& path : outside) {
            ADD_FAILURE() << entry.name << " shows " << path << ", outside the folders it names";
        }
    }
    EXPECT_EQ(screenPictureFolders("NoSuchScreen"), std::vector<std::string>{"NoSuchScreen"});
}

} // namespace
