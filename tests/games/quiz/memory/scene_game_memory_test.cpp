// The memory game's rules as a child meets them on board 1: the preview that no touch interrupts, the turn as a
// horizontal squeeze, touches that must do nothing, and the banner and win sound of every board.
#include "games/quiz/memory/scene_game_memory.hpp"
#include "tests/games/quiz/quiz_players.hpp"

#include <map>

using quiztest::QuizHarness;
using namespace quiz::memory;

namespace {

const std::string kCardBack = "gfx/SceneGameMemory/KartuTutup.png";
const std::string kOpenSound = "sfx/kartu_open.ogg";

// Board 1 shown; returns the scene time at which its cards appeared.
double openBoardOne(QuizHarness& q) {
    q.show<SceneGameMemory>();
    EXPECT_TRUE(q.advanceUntil([&] { return q.shown(kCardBack).size() == 4; }, 4));
    return q.h().time();
}

// Card index i of the board on screen, by its tag.
eng::Node* cardAt(QuizHarness& q, int index) {
    return q.h().find(
        [index](const eng::Node& n) { return n.tag() == kCardTagBase + index && n.kind() == std::string("Sprite"); });
}

// Picture under each card of board 1, read during its preview; then waits until the board takes touches.
std::vector<std::string> previewAndWait(QuizHarness& q, double shownAt) {
    q.h().advance(1.5);
    std::vector<std::string> pictures;
    for (int i = 0; i < 4; ++i) {
        pictures.push_back(quiztest::memoryPictureOn(*cardAt(q, i)));
    }
    // Ready 3 s after the board appeared; the last cards finish closing a little later.
    EXPECT_TRUE(q.advanceUntil(
        [&] {
            bool allDown = true;
            for (int i = 0; i < 4; ++i) {
                allDown = allDown && cardAt(q, i)->children().empty();
            }
            return allDown && q.h().time() >= shownAt + kPreviewReady;
        },
        2));
    q.h().step();
    return pictures;
}

TEST(MemoryBoard, CardsLieTopRowFirstAndTheFirstBoardAppearsAfterTwoSeconds) {
    QuizHarness q;
    const double shownAt = openBoardOne(q);
    EXPECT_NEAR(shownAt, kStartDelay + kFirstBoardDelay, 2 * quiztest::kFrame);
    const eng::Vec2 expected[] = {{337, 524}, {687, 524}, {337, 204}, {687, 204}};
    for (int i = 0; i < 4; ++i) {
        eng::Node* card = cardAt(q, i);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(QuizHarness::centre(card), expected[i]) << "card " << i;
        EXPECT_FLOAT_EQ(card->scaleY(), 0.9f);
    }
}

TEST(MemoryBoard, NoTouchTurnsACardDuringThePreview) {
    QuizHarness q;
    const double shownAt = openBoardOne(q);
    // Touch every card every 0.2 s until just before the board is ready.
    while (q.h().time() < shownAt + kPreviewReady - 0.1) {
        for (int i = 0; i < 4; ++i) {
            q.tapNode(cardAt(q, i));
        }
        q.h().advance(0.2);
    }
    // The last card of the preview closes 0.75 + 2.8 s after the board appeared.
    q.h().advance(shownAt + 3.6 - q.h().time());
    EXPECT_EQ(q.countEffect(kOpenSound), 8) << "each card opens and closes once in the preview, nothing more";
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(cardAt(q, i)->children().empty()) << "card " << i << " left face up";
    }
}

TEST(MemoryBoard, ATurnSqueezesTheCardSidewaysAndShowsThePictureHalfWay) {
    QuizHarness q;
    const double shownAt = openBoardOne(q);
    const auto pictures = previewAndWait(q, shownAt);
    eng::Node* card = cardAt(q, 0);
    q.tapNode(card);
    q.h().advance(0.1);
    EXPECT_GT(card->scaleX(), 0.05f);
    EXPECT_LT(card->scaleX(), 0.85f);
    EXPECT_FLOAT_EQ(card->scaleY(), 0.9f) << "only the width changes";
    EXPECT_TRUE(card->children().empty()) << "still the back in the first half";
    q.h().advance(0.2);
    EXPECT_EQ(quiztest::memoryPictureOn(*card), pictures[0]) << "the face is on from the middle of the turn";
    q.h().advance(0.2);
    EXPECT_FLOAT_EQ(card->scaleX(), 0.9f);
    EXPECT_FLOAT_EQ(card->scaleY(), 0.9f);
}

TEST(MemoryBoard, TouchesThatMustDoNothing) {
    QuizHarness q;
    const double shownAt = openBoardOne(q);
    const auto pictures = previewAndWait(q, shownAt);
    // Two cards that differ, and the partner of card 0.
    int differ = 1;
    while (pictures[std::size_t(differ)] == pictures[0]) {
        ++differ;
    }
    int partner = 1;
    while (pictures[std::size_t(partner)] != pictures[0]) {
        ++partner;
    }
    int third = 1;
    while (third == differ) {
        ++third;
    }

    const int before = q.countEffect(kOpenSound);
    q.tapNode(cardAt(q, 0));
    q.tapNode(cardAt(q, 0)); // the same card again
    EXPECT_EQ(q.countEffect(kOpenSound), before + 1);
    q.tapNode(cardAt(q, differ));
    q.tapNode(cardAt(q, third)); // a third card while two are judged
    q.h().advance(0.5);
    EXPECT_EQ(q.countEffect(kOpenSound), before + 2);
    EXPECT_TRUE(cardAt(q, third)->children().empty());

    // The wrong pair turns back, then the board takes touches again.
    q.h().advance(0.7);
    EXPECT_EQ(q.countEffect("sfx/kartu_back.ogg"), 1);
    EXPECT_TRUE(cardAt(q, 0)->children().empty());
    EXPECT_TRUE(cardAt(q, differ)->children().empty());

    // A found pair stays up, and touching it does nothing.
    q.tapNode(cardAt(q, 0));
    q.tapNode(cardAt(q, partner));
    q.h().advance(0.7 + 0.6 + 0.1);
    EXPECT_EQ(q.countEffect("sfx/star.ogg"), 1);
    const int afterPair = q.countEffect(kOpenSound);
    q.tapNode(cardAt(q, 0));
    q.tapNode(cardAt(q, partner));
    q.h().advance(0.5);
    EXPECT_EQ(q.countEffect(kOpenSound), afterPair);
    EXPECT_EQ(quiztest::memoryPictureOn(*cardAt(q, 0)), pictures[0]);
    EXPECT_EQ(quiztest::memoryPictureOn(*cardAt(q, partner)), pictures[0]);
}

TEST(MemoryGame, EveryBoardEndsWithItsOwnBannerAndWinSound) {
    QuizHarness q;
    q.show<SceneGameMemory>();
    quiztest::playMemory(q);
    const auto effects = q.effects();
    std::vector<std::string> wins;
    for (const std::string& e : effects) {
        if (e.rfind("sfx/win", 0) == 0) {
            wins.push_back(e);
        }
    }
    EXPECT_EQ(wins, (std::vector<std::string>{"sfx/win1.ogg", "sfx/win2.ogg", "sfx/win3.ogg", "sfx/win4.ogg",
                                              "sfx/win5.ogg"}));
    EXPECT_EQ(q.countEffect("sfx/star.ogg"), 2 + 3 + 4 + 5 + 6);
    EXPECT_EQ(q.countEffect("sfx/title_bermain3.ogg"), 1);
}

} // namespace
