// Sections: closing table, creation, opening and closing, boards, cards, touch and judging, sounds, buttons.
#include "games/quiz/memory/scene_game_memory.hpp"

#include "engine/actions.hpp"
#include "engine/c_random.hpp"
#include "engine/log.hpp"
#include "framework/global_var.hpp"
#include "framework/kelvo_audio.hpp"
#include "framework/kelvo_res.hpp"
#include "games/quiz/game_buttons.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace quiz::memory;

namespace {

// Runs a pairs game as a chain of timed actions: the opening leads to `start`, which leads to
// `resetPlay`, and that deals, lays out and previews one board. Touches then go through `turnUp`
// to `cekKartu`, which either reopens the board for touches or, once it is cleared, shows a banner
// that leads to the next board or the results. The steps share the card states, the open count and
// the two chosen indices, and `m_boardReady` keeps touches out while a judgement is pending. Cards
// are looked up by tag each time, so no card pointers are stored.
const ClosingRow kClosing[] = {
    {.target = SceneGameMemory::kTargetMenu, .next = "SceneMenu", .fadeSeconds = kSceneFadeSeconds},
    {.target = SceneGameMemory::kTargetChooser, .next = "SceneDialogGame", .fadeSeconds = kSceneFadeSeconds},
    {.target = SceneGameMemory::kTargetResults, .next = "SceneResults", .fadeSeconds = kSceneFadeSeconds},
};

// These three names carry no "gfx/" prefix because they go through `addPicture` and
// `KelvoRes::createSprite`; the two path builders below include it because their results go
// straight to `eng::Sprite::create`.
constexpr const char* kBackground = "SceneGameMemory/Background.png";
constexpr const char* kCardBack = "SceneGameMemory/KartuTutup.png";
constexpr const char* kCardFace = "SceneGameMemory/KartuBuka.png";

// Pictures 0..15 are the files 1..16.
std::string picturePath(int picture) {
    char path[64];
    std::snprintf(path, sizeof path, "gfx/SceneGameMemory/%d.png", picture + 1);
    return path;
}

// Takes the level as it is, with no shift: level 1 gives TextWin1.png, while picture 0 gives
// 1.png.
std::string bannerPath(int level) {
    char path[64];
    std::snprintf(path, sizeof path, "gfx/SceneGameMemory/TextWin%d.png", level);
    return path;
}

} // namespace

std::span<const ClosingRow> SceneGameMemory::closingTable() const {
    return kClosing;
}

// ----- creation -----

void SceneGameMemory::resetState() {
    m_level = 0;
    m_cardCount = 0;
    m_pictureCount = kPictureCount;
    m_picturePool.fill(0);
    m_cardPicture.fill(0);
    // Card states: 0 is face down and free to choose, 1 is chosen and waiting for judgement, 2 is
    // found and stays up.
    m_cardState.fill(0);
    m_openCount = 0;
    m_firstCard = 0;
    m_secondCard = 0;
    m_boardReady = false;
    m_cardScale = 0;
    m_pictureScale = 0;
}

void SceneGameMemory::createPictures() {
    addPicture(kBackground, {512, 384});
}

void SceneGameMemory::createButtons() {
    m_home = addButton({quiz::kHomeNormal, quiz::kHomePressed, quiz::kHomePos, &SceneGameMemory::ButtonHomeCallback});
    m_back = addButton({quiz::kBackNormal, quiz::kBackPressed, quiz::kBackPos, &SceneGameMemory::ButtonBackCallback});
}

// ----- opening and closing -----

void SceneGameMemory::playOpening() {
    m_freeze = true;
    KelvoAudio::stopBackgroundMusic();
    quiz::slideInHomeAndBack(*m_home, *m_back);
    // The first board appears 1.02 + 1.0 = 2.02 s after this line, since `start` adds a wait of
    // its own.
    runAction(eng::seq(eng::wait(kStartDelay), eng::call([this] { start(); }), eng::wait(kStartTail)));
    KelvoAudio::playGameTheme();
    sTitle();
    afterOpening();
}

void SceneGameMemory::afterClosing() {
    KelvoAudio::stopBackgroundMusic();
    KelvoAudio::playMainTheme();
    // The old screen keeps running through the fade: stop its cards and banner too, or a last judgement would
    // write results and open the results scene after Home or Back.
    GlobalVar::layerCleanup(this);
    SceneBase::afterClosing();
}

// ----- boards -----

void SceneGameMemory::start() {
    m_level = 1;
    m_boardReady = false;
    runAction(eng::seq(eng::wait(kFirstBoardDelay), eng::call([this] { resetPlay(); })));
}

void SceneGameMemory::resetPlay() {
    // Level 0 is what a finished game leaves behind, and `m_level - 1` would then index before the
    // first board.
    if (m_level < 1 || m_level > kLevelCount) {
        ENG_LOG(Warning, "MEMORY", "no board for level %d", m_level);
        return;
    }
    const Board& board = kBoards[std::size_t(m_level - 1)];
    // The order matters from here: `randomPosisi` needs the card count and the freshly drawn pool,
    // and the scales must be set before `bukaSemua` builds turns from them.
    m_cardCount = board.cards();
    randomGambar();
    randomPosisi();
    m_cardScale = board.cardScale;
    m_pictureScale = board.pictureScale;

    // Clears the whole tag range rather than the new card count, so the previous board goes
    // whatever its size. The inner loop repeats until no child with that tag is left.
    for (int tag = kCardTagBase; tag <= kCardTagLast; ++tag) {
        while (childByTag(tag)) {
            removeChildByTag(tag);
        }
    }
    for (int i = 0; i < m_cardCount; ++i) {
        auto sprite = KelvoRes::createSprite(kCardBack);
        sprite->setPosition(board.cardPosition(i));
        sprite->setScale(m_cardScale);
        addChild(std::move(sprite), 0, kCardTagBase + i);
        m_cardState[std::size_t(i)] = 0;
    }
    m_openCount = 0;
    bukaSemua();
}

// Fills the pool with a permutation of 0..15 by redrawing each slot until its value is new. A free
// value remains for every slot, as there are 16 values for 16 slots. Distinct values matter
// because `randomPosisi` takes one per pair, and two equal ones would put four matching cards on
// the board.
void SceneGameMemory::randomGambar() {
    // -1 can never equal a drawn picture, so slots not yet filled don't count as duplicates in
    // `isBeda`.
    m_picturePool.fill(-1);
    for (int i = 0; i < kPictureCount; ++i) {
        m_picturePool[std::size_t(i)] = eng::crand() % kPictureCount;
        while (isBeda(i)) {
            m_picturePool[std::size_t(i)] = eng::crand() % kPictureCount;
        }
    }
}

// True when another slot already holds the value of slot i, meaning the draw must be repeated.
bool SceneGameMemory::isBeda(int i) const {
    for (int k = 0; k < kPictureCount; ++k) {
        if (k != i && m_picturePool[std::size_t(k)] == m_picturePool[std::size_t(i)]) {
            return true;
        }
    }
    return false;
}

// Deals the first `m_cardCount / 2` pool entries, each onto two free places. On board 1, with 4
// cards, only pool entries 0 and 1 are used, and the other 14 are left out.
void SceneGameMemory::randomPosisi() {
    m_cardPicture.fill(-1);
    for (int pair = 0; pair < m_cardCount / 2; ++pair) {
        for (int copy = 0; copy < 2; ++copy) {
            int k = eng::crand() % m_cardCount;
            // -1 marks a free place. Two places are dealt per pair and the card count is twice the
            // number of pairs, so a free one is always left to find.
            while (m_cardPicture[std::size_t(k)] != -1) {
                k = eng::crand() % m_cardCount;
            }
            m_cardPicture[std::size_t(k)] = m_picturePool[std::size_t(pair)];
        }
    }
}

void SceneGameMemory::bukaSemua() {
    m_boardReady = false;
    for (int i = 0; i < m_cardCount; ++i) {
        eng::Node* c = card(i);
        // Spreads the starts over less than one second whatever the board size: 4 cards start at
        // 0, 0.25, 0.5 and 0.75 s, 12 cards about 0.083 s apart.
        const double stagger = double(i) / double(m_cardCount);
        // The same turn serves twice, because the swap in its middle toggles: the first shows the
        // picture, the second removes it. `m_cardState` stays 0 throughout, so previewed cards
        // remain free to choose.
        c->runAction(eng::seq(eng::wait(stagger), turn(true), eng::wait(kPreviewOpenTime), turn(true)));
        runAction(eng::seq(eng::wait(kPreviewReady), eng::call([this] { bKartuFinish(); })));
    }
}

// The common end of the preview, of a wrong pair and of a found pair that leaves cards to find; it
// lets touches turn cards again.
void SceneGameMemory::bKartuFinish() {
    m_freeze = false;
    m_boardReady = true;
}

bool SceneGameMemory::cekMenang() const {
    // Stops at the current card count, since later array entries belong to no card on this board.
    for (int i = 0; i < m_cardCount; ++i) {
        if (m_cardState[std::size_t(i)] != 2) {
            return false;
        }
    }
    return true;
}

// ----- cards -----

eng::Node* SceneGameMemory::card(int index) const {
    return childByTag(kCardTagBase + index);
}

eng::Act SceneGameMemory::turn(bool soundAtSwap) {
    // Only the horizontal scale moves; the vertical scale stays at the board's card scale.
    std::vector<eng::Act> steps;
    // The swap has to sit between the two scalings: at zero width the change of children can't be
    // seen.
    steps.push_back(eng::scaleTo(kHalfTurn, 0.0f, m_cardScale));
    if (soundAtSwap) {
        steps.push_back(eng::call([this] { sKartuOpen(); }));
    }
    steps.push_back(eng::callWithNode([this](eng::Node& n) { pasangGambarWithParam(&n); }));
    steps.push_back(eng::scaleTo(kHalfTurn, m_cardScale, m_cardScale));
    return eng::seq(std::move(steps));
}

void SceneGameMemory::pasangGambarWithParam(eng::Node* c) {
    if (!c) {
        return;
    }
    // The children themselves tell which side is up, so this doesn't consult `m_cardState`. Any
    // child added to a card for another purpose would make it count as face up.
    if (!c->children().empty()) {
        c->removeAllChildren();
        return;
    }
    const int index = c->tag() - kCardTagBase;
    // The index reads `m_cardPicture`, so a node whose tag lies outside this board is refused
    // before it gets there.
    if (index < 0 || index >= m_cardCount) {
        ENG_LOG(Warning, "MEMORY", "node with tag %d is not a card of this board", c->tag());
        return;
    }
    const eng::Size size = c->contentSize();
    const eng::Vec2 centre{size.width / 2, size.height / 2};
    auto face = KelvoRes::createSprite(kCardFace);
    face->setPosition(centre);
    c->addChild(std::move(face), 0, kFaceTag);
    auto picture = eng::Sprite::create(picturePath(m_cardPicture[std::size_t(index)]));
    picture->setPosition(centre);
    // The picture is a child of the card, so the two scales multiply: on board 4 it is drawn at
    // 0.6 x 1.1 = 0.66 of its file size.
    picture->setScale(m_pictureScale);
    c->addChild(std::move(picture), 0, kPictureTag);
}

void SceneGameMemory::hapusGambar1() {
    if (eng::Node* c = card(m_firstCard)) {
        c->removeAllChildren();
    }
}

void SceneGameMemory::hapusGambar2() {
    if (eng::Node* c = card(m_secondCard)) {
        c->removeAllChildren();
    }
}

// ----- touch and judging -----

bool SceneGameMemory::onTouchBegan(const eng::Touch& touch) {
    if (m_freeze) {
        return false;
    }
    // Touches are still claimed here but turn nothing, unlike the frozen case above, which
    // declines them.
    if (!m_boardReady || m_openCount >= 2) {
        return true;
    }
    for (int i = 0; i < m_cardCount; ++i) {
        eng::Node* c = card(i);
        // Requiring state 0 keeps found cards out and also stops the first card from being chosen
        // again as its own partner.
        if (!c || !c->boundingBox().containsPoint(touch.location) || m_cardState[std::size_t(i)] != 0) {
            continue;
        }
        turnUp(i);
        break;
    }
    return true;
}

void SceneGameMemory::turnUp(int index) {
    // Marked before the animation begins, so a quick second touch on the same card is already
    // ignored.
    m_cardState[std::size_t(index)] = 1;
    eng::Node* c = card(index);
    // The sound starts the chain, before the squeeze; the face appears half-way.
    if (m_openCount == 0) {
        m_firstCard = index;
        m_openCount = 1;
        c->runAction(eng::seq(eng::call([this] { sKartuOpen(); }), turn(false)));
        return;
    }
    m_secondCard = index;
    // Closed here rather than in `cekKartu`, so no third card can be turned during the wait before
    // judging.
    m_boardReady = false;
    m_openCount = 2;
    // Judging comes 0.2 + 0.2 + 0.3 = 0.7 s after the second touch. The first card began its
    // equally long turn no later than this one, so both faces are fully up by then.
    c->runAction(eng::seq(eng::call([this] { sKartuOpen(); }), turn(false), eng::wait(kJudgeDelay),
                          eng::call([this] { cekKartu(); })));
}

void SceneGameMemory::cekKartu() {
    // Resetting the count doesn't admit touches yet: `m_boardReady` is still false until
    // `bKartuFinish` runs.
    m_openCount = 0;
    const auto first = std::size_t(m_firstCard);
    const auto second = std::size_t(m_secondCard);
    eng::Node* firstCard = card(m_firstCard);
    eng::Node* secondCard = card(m_secondCard);
    if (!firstCard || !secondCard) {
        return;
    }

    if (m_cardPicture[first] != m_cardPicture[second]) {
        m_cardState[first] = 0;
        m_cardState[second] = 0;
        // `hapusGambar1` and `hapusGambar2` read the chosen indices when they run, 0.2 s from now.
        // That works because no touch can change them while the board is closed.
        firstCard->runAction(eng::seq(eng::call([this] { sKartuBack(); }), eng::scaleTo(kHalfTurn, 0.0f, m_cardScale),
                                      eng::call([this] { hapusGambar1(); }),
                                      eng::scaleTo(kHalfTurn, m_cardScale, m_cardScale)));
        // Only this chain reopens the board. Both take 0.4 s, so the first card is back down as
        // well.
        secondCard->runAction(
            eng::seq(eng::scaleTo(kHalfTurn, 0.0f, m_cardScale), eng::call([this] { hapusGambar2(); }),
                     eng::scaleTo(kHalfTurn, m_cardScale, m_cardScale), eng::call([this] { bKartuFinish(); })));
        return;
    }

    sBintang();
    for (eng::Node* c : {firstCard, secondCard}) {
        if (eng::Node* picture = c->childByTag(kPictureTag)) {
            // A jump with zero displacement lands where it began. It runs on the picture, so the
            // card and its touch area stay still.
            picture->runAction(eng::jumpBy(kMatchJump, {0, 0}, kMatchJumpHeight, 1));
        }
    }
    m_cardState[first] = 2;
    m_cardState[second] = 2;
    // Both states must be 2 before this check, or the last pair would never count as clearing the
    // board.
    if (!cekMenang()) {
        runAction(
            eng::seq(eng::wait(kMatchReadyDelay), eng::wait(kMatchReadyDelay2), eng::call([this] { bKartuFinish(); })));
        return;
    }

    // The board is cleared: its banner grows, fades and goes; then the next board, or the results.
    sWin();
    auto banner = eng::Sprite::create(bannerPath(m_level));
    banner->setPosition(512, 384);
    banner->setScale(0);
    eng::Sprite* shown = eng::addTo(*this, std::move(banner));
    // Raised only after `sWin` and `bannerPath` have used the level just cleared. Clearing board 1
    // plays win1 and shows TextWin1.png, and the callback below then builds board 2.
    ++m_level;
    shown->runAction(eng::seq(eng::backOut(eng::scaleTo(kBannerGrow, 1.0f)), eng::fadeOut(kBannerFade),
                              eng::call([this] {
                                  // After board 5 the level is 6, which fails 6 < 6 and leads to
                                  // the results.
                                  if (m_level < kLevelCount + 1) {
                                      resetPlay();
                                      return;
                                  }
                                  m_level = 0;
                                  // The results values and the closing target are written before
                                  // `playClosing` starts the change of scene.
                                  GlobalVar::resultsStar = 5;
                                  GlobalVar::resultsGame = kResultsGameCode;
                                  m_closingTarget = kTargetResults;
                                  playClosing();
                              }),
                              eng::removeSelf()));
}

// ----- sounds -----

void SceneGameMemory::sKartuOpen() {
    KelvoAudio::playEffect("sfx/kartu_open");
}
void SceneGameMemory::sKartuBack() {
    KelvoAudio::playEffect("sfx/kartu_back");
}
void SceneGameMemory::sBintang() {
    KelvoAudio::playEffect("sfx/star");
}
void SceneGameMemory::sTitle() {
    KelvoAudio::playEffect("sfx/title_bermain3");
}

// Uses the current level, so it must be called before `m_level` moves on.
void SceneGameMemory::sWin() {
    char name[32];
    std::snprintf(name, sizeof name, "sfx/win%d", m_level);
    KelvoAudio::playEffect(name);
}

// ----- buttons -----

void SceneGameMemory::ButtonHomeCallback(eng::Node* /*sender*/) {
    pressButtonUnguarded(kTargetMenu);
}
void SceneGameMemory::ButtonBackCallback(eng::Node* /*sender*/) {
    pressButtonUnguarded(kTargetChooser);
}
void SceneGameMemory::onBackKey() {
    ButtonBackCallback(m_back);
}
