/*
 * Offers six games in a grid and turns the chosen one into a closing target. createButtons and
 * playOpening both walk the games by the same index, so the button table, the wait table and
 * m_buttonGames must keep one order. A callback sets the target, five of the games through
 * pressButton and the third by its own steps. When the closing is done, afterClosing publishes the
 * target before the base class carries on.
 */
#include "scenes/scene_dialog_game.hpp"

#include "framework/choreography.hpp"
#include "framework/global_var.hpp"
#include "framework/kelvo_audio.hpp"

namespace {
// The games join the build in their own time: until a row has its factory, choosing it logs a warning and the
// chooser stays frozen.
const ClosingRow kClosing[] = {
    {.target = SceneDialogGame::kMenu, .next = "SceneMenu"},
    {.target = SceneDialogGame::kColoringBook, .next = "SceneGameColoringBookPilihGambar"},
    {.target = SceneDialogGame::kStickerBook, .next = "SceneGameStickerBooks"},
    {.target = SceneDialogGame::kMemory, .next = "SceneGameMemory"},
    {.target = SceneDialogGame::kCounting, .next = "SceneGameCounting"},
    {.target = SceneDialogGame::kGuessTheNumber, .next = "SceneGameGuessTheNumber"},
    {.target = SceneDialogGame::kCountObject, .next = "SceneGameCountObject"},
};

using Row = SceneDialogGame::ButtonRow;
// Three columns at x = 300, 512 and 724, 212 units apart around the middle of the screen, in two
// rows at y = 490 and 280. Index i is game i + 1, so index 4 is the middle button of the lower
// row.
const Row kGameButtons[6] = {
    {"SceneDialogGame/ButtonGame1A.png",
     "SceneDialogGame/ButtonGame1B.png",
     {300, 490},
     &SceneDialogGame::ButtonGame1Callback},
    {"SceneDialogGame/ButtonGame2A.png",
     "SceneDialogGame/ButtonGame2B.png",
     {512, 490},
     &SceneDialogGame::ButtonGame2Callback},
    {"SceneDialogGame/ButtonGame3A.png",
     "SceneDialogGame/ButtonGame3B.png",
     {724, 490},
     &SceneDialogGame::ButtonGame3Callback},
    {"SceneDialogGame/ButtonGame4A.png",
     "SceneDialogGame/ButtonGame4B.png",
     {300, 280},
     &SceneDialogGame::ButtonGame4Callback},
    {"SceneDialogGame/ButtonGame5A.png",
     "SceneDialogGame/ButtonGame5B.png",
     {512, 280},
     &SceneDialogGame::ButtonGame5Callback},
    {"SceneDialogGame/ButtonGame6A.png",
     "SceneDialogGame/ButtonGame6B.png",
     {724, 280},
     &SceneDialogGame::ButtonGame6Callback},
};

// Pop-in of the game buttons by column: left, middle, right (index = game number - 1).
constexpr double kGameWait[6] = {0.44, 0.64, 0.54, 0.44, 0.64, 0.54};
} // namespace

// The span points at a table that lives as long as the program, so the caller may keep it.
std::span<const ClosingRow> SceneDialogGame::closingTable() const {
    return kClosing;
}

void SceneDialogGame::createPictures() {
    m_backdrop = addPicture("BackgroundBox.png", {512, 384});
    m_panel = addPicture("Box.png", {512, 384});
    m_title = addPicture("SceneDialogGame/TitleDialogGame.png", {512, 663});
}

void SceneDialogGame::createButtons() {
    m_buttonClose =
        addButton({"ButtonClose1.png", "ButtonClose2.png", {891, 633}, &SceneDialogGame::ButtonCloseCallback});
    for (int i = 0; i < 6; ++i) {
        m_buttonGames[i] = addButton(kGameButtons[i]);
    }
}

void SceneDialogGame::playOpening() {
    KelvoAudio::playMainTheme();
    sTitleChooseGame();
    m_freeze = true;

    struct PopRow {
        eng::Node* node;
        double wait;
        double seconds;
    };
    // A vector here, because the six game rows are added by the loop below, which makes nine rows
    // in all. The middle column comes last and settles at 0.64 + 0.5 = 1.14 s.
    std::vector<PopRow> pops = {{m_panel, 0, 0.5}, {m_title, 0, 0.25}, {m_buttonClose, 0.34, 0.5}};
    for (int i = 0; i < 6; ++i) {
        pops.push_back({m_buttonGames[i], kGameWait[i], 0.5});
    }
    for (const PopRow& row : pops) {
        row.node->setScale(0);
        row.node->runAction(popIn(row.wait, row.seconds));
    }
    afterOpening();
}

// The spoken title is played as an effect, so the closing's stop of all effects cuts it short when
// a game is chosen early.
void SceneDialogGame::sTitleChooseGame() {
    KelvoAudio::playEffect("sfx/title_pilih_bermain");
}

void SceneDialogGame::afterClosing() {
    // Stored before the base class runs, because its steps lead out of this scene. The fourth game
    // leaves 4 here and the close button leaves 0.
    GlobalVar::resultsGame = m_closingTarget;
    SceneBase::afterClosing();
}

void SceneDialogGame::ButtonCloseCallback(eng::Node* /*sender*/) {
    pressButton(kMenu);
}
void SceneDialogGame::ButtonGame1Callback(eng::Node* /*sender*/) {
    pressButton(kColoringBook);
}
void SceneDialogGame::ButtonGame2Callback(eng::Node* /*sender*/) {
    pressButton(kStickerBook);
}

void SceneDialogGame::ButtonGame3Callback(eng::Node* /*sender*/) {
    if (m_freeze) {
        return;
    }
    // This one clicks first; the closing's stop of all effects follows right after the click has started.
    KelvoAudio::playEffect(kTouchSound);
    // The target has to be set before playClosing: afterClosing copies it to resultsGame and the
    // closing table is searched by it. Set later, the closing could run with an old value.
    m_closingTarget = kMemory;
    playClosing();
}

void SceneDialogGame::ButtonGame4Callback(eng::Node* /*sender*/) {
    pressButton(kCounting);
}
void SceneDialogGame::ButtonGame5Callback(eng::Node* /*sender*/) {
    pressButton(kGuessTheNumber);
}
void SceneDialogGame::ButtonGame6Callback(eng::Node* /*sender*/) {
    pressButton(kCountObject);
}

// Leaving by Back therefore also writes 0 to resultsGame.
void SceneDialogGame::onBackKey() {
    ButtonCloseCallback(m_buttonClose);
}
