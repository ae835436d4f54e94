// The one place that knows every screen class: its table is handed to the framework's registry at start-up.
#include "app/screen_registry.hpp"

#include "framework/screen_registry.hpp"
#include "games/creative/coloring_book/scene_game_coloring_book.hpp"
#include "games/creative/pilih_gambar/scene_game_coloring_book_pilih_gambar.hpp"
#include "games/creative/sticker_book/scene_game_sticker_books.hpp"
#include "games/quiz/count_object/scene_game_count_object.hpp"
#include "games/quiz/counting/scene_game_counting.hpp"
#include "games/quiz/for_parents/scene_for_parents.hpp"
#include "games/quiz/guess_the_number/scene_game_guess_the_number.hpp"
#include "games/quiz/memory/scene_game_memory.hpp"
#include "scenes/scene_dialog_exit.hpp"
#include "scenes/scene_dialog_game.hpp"
#include "scenes/scene_dialog_settings.hpp"
#include "scenes/scene_loading.hpp"
#include "scenes/scene_menu.hpp"
#include "scenes/scene_more.hpp"
#include "scenes/scene_results.hpp"
#include "scenes/scene_splash.hpp"
#include "song/lagu2velora.hpp"

#include <array>

namespace {
// Makes a table entry at compile time from the screen's static members. A class without
// kPictureFolders compiles too: its entry names no folders, which screenPictureFolders reads as
// one folder named after the screen.
template <typename Screen> constexpr ScreenEntry screen() {
    if constexpr (requires { Screen::kPictureFolders; }) {
        return {Screen::kSceneName, &Screen::createScene, Screen::kPictureFolders};
    } else {
        return {Screen::kSceneName, &Screen::createScene};
    }
}

// A screen is found by name only if it has a line here. Lookups take the first match, so two
// screens must not share a name; apart from that the order does not affect them.
const ScreenEntry kScreens[] = {
    screen<SceneSplash>(),
    screen<SceneLoading>(),
    screen<SceneMenu>(),
    screen<SceneDialogExit>(),
    screen<SceneDialogGame>(),
    screen<SceneGameColoringBookPilihGambar>(),
    screen<SceneGameColoringBook>(),
    screen<SceneGameStickerBooks>(),
    screen<SceneGameMemory>(),
    screen<SceneGameCounting>(),
    screen<SceneGameGuessTheNumber>(),
    screen<SceneGameCountObject>(),
    screen<SceneResults>(),
    screen<SceneForParents>(),
    screen<Lagu2Velora>(),
    screen<SceneDialogSettings>(),
    screen<SceneMore>(),
};

// Screens that closing tables name but that are not built yet: none, every screen of the app is built. A
// screen taken out of the build goes here by name (and the array's size with it).
constexpr std::array<const char*, 0> kNotBuilt{};
} // namespace

void registerAppScreens() {
    installScreens(kScreens, kNotBuilt);
}
