// The counting game as a child touches it: the numeral shows the running count, overlapping objects give the
// touch to the lowest uncounted one, touches that hit nothing new do nothing, each finished question lights its
// own star on the panel, and a whole game is ten questions and 55 touches.
#include "engine/particles.hpp"
#include "games/quiz/counting/scene_game_counting.hpp"
#include "tests/games/quiz/quiz_players.hpp"

#include <algorithm>

using quiztest::QuizHarness;
using namespace quiz::counting;

namespace {

std::string numeral(int n) {
    return "gfx/SceneGameCounting/" + std::to_string(n) + ".png";
}

// Plays questions 1..n-1 and returns once question n stands on screen, grown.
std::vector<eng::Sprite*> reachQuestion(QuizHarness& q, int n) {
    q.show<SceneGameCounting>();
    for (int k = 1; k <= n; ++k) {
        const std::string picture = kQuestions[std::size_t(k - 1)].picture;
        EXPECT_TRUE(q.advanceUntil([&] { return q.shown(picture).size() == std::size_t(k); }, 3));
        q.h().advance(0.55);
        if (k == n) {
            break;
        }
        for (eng::Sprite* object : q.shown(picture)) {
            q.tapNode(object);
        }
    }
    return q.shown(kQuestions[std::size_t(n - 1)].picture);
}

TEST(Counting, TheNumeralShownIsTheRunningCountInTouchOrder) {
    QuizHarness q;
    std::vector<eng::Sprite*> objects = reachQuestion(q, 3);
    ASSERT_EQ(objects.size(), 3u);
    // Touch the last, the first, then the middle one.
    const int order[] = {2, 0, 1};
    for (int k = 0; k < 3; ++k) {
        eng::Sprite* object = objects[std::size_t(order[k])];
        q.tapNode(object);
        EXPECT_EQ(object->imagePath(), numeral(k + 1)) << "touch " << k + 1;
        EXPECT_EQ(q.effects().back(), k < 2 ? "sfx/" + std::to_string(k + 1) + ".ogg" : "sfx/star.ogg");
        q.h().advance(0.55);
        EXPECT_FLOAT_EQ(object->scale(), 1.0f) << "numerals stand at their own size";
        EXPECT_NEAR(std::fmod(object->rotation(), 360.0f), 0.0f, 0.01f);
    }
}

TEST(Counting, TouchesOnCountedObjectsOrEmptySpaceDoNothing) {
    QuizHarness q;
    std::vector<eng::Sprite*> objects = reachQuestion(q, 2);
    q.tapNode(objects[0]);
    const std::size_t heard = q.effects().size();
    q.tapNode(objects[0]);
    q.h().tap({40, 40});
    q.h().tap({512, 700});
    EXPECT_EQ(q.effects().size(), heard) << "something played";
    EXPECT_EQ(objects[0]->imagePath(), numeral(1));
    EXPECT_EQ(objects[1]->imagePath(), kQuestions[1].picture);
}

TEST(Counting, WhereObjectsOverlapTheLowestUncountedSlotIsCounted) {
    QuizHarness q;
    std::vector<eng::Sprite*> objects = reachQuestion(q, 3);
    // Stack all three objects where the last one stands, as pictures of a larger size would overlap.
    std::sort(objects.begin(), objects.end(), [](eng::Sprite* a, eng::Sprite* b) { return a->tag() < b->tag(); });
    const eng::Vec2 spot = objects[2]->position();
    for (eng::Sprite* object : objects) {
        object->setPosition(spot);
    }
    for (int k = 0; k < 3; ++k) {
        q.h().tap(spot);
        for (int slot = 0; slot < 3; ++slot) {
            EXPECT_EQ(objects[std::size_t(slot)]->tag() == kCountedTag, slot <= k)
                << "after touch " << k + 1 << ", slot " << slot;
        }
    }
}

TEST(Counting, AGameIsTenQuestionsAndFiftyFiveTouchesWithAStarEach) {
    QuizHarness q;
    q.show<SceneGameCounting>();
    quiztest::playCounting(q);
    int numbers = 0;
    for (const std::string& e : q.effects()) {
        for (int n = 1; n <= 10; ++n) {
            numbers += e == "sfx/" + std::to_string(n) + ".ogg" ? 1 : 0;
        }
    }
    EXPECT_EQ(numbers, 55);
    EXPECT_EQ(q.countEffect("sfx/1.ogg"), 10);
    EXPECT_EQ(q.countEffect("sfx/10.ogg"), 1);
    EXPECT_EQ(q.countEffect("sfx/star.ogg"), 10);
    EXPECT_EQ(q.countEffect("sfx/title_bermain4.ogg"), 1);
}

// The stars lit on the star panel.
std::vector<eng::Sprite*> litStars(QuizHarness& q) {
    return q.shown("gfx/SceneGameCounting/BintangItem.png");
}

// The bursts of stars in the scene, finished ones included.
std::vector<eng::Node*> starBursts(QuizHarness& q) {
    return eng::findNodes(*q.h().scene(), [](const eng::Node& n) {
        const auto* p = dynamic_cast<const eng::ParticleSystem*>(&n);
        return p && p->settings().texturePath == "gfx/SceneGameCounting/BintangItem.png";
    });
}

// The first of `now` that `before` lacks; null when there is none.
template <typename T> T* newIn(const std::vector<T*>& now, const std::vector<T*>& before) {
    for (T* each : now) {
        if (std::find(before.begin(), before.end(), each) == before.end()) {
            return each;
        }
    }
    return nullptr;
}

TEST(Counting, EachCompleteQuestionLightsItsOwnStarWithABurstThereAndTheNextFollowsOneSecondLater) {
    QuizHarness q;
    q.show<SceneGameCounting>();
    double done = 0;
    for (int k = 1; k <= kQuestionCount; ++k) {
        const std::string picture = kQuestions[std::size_t(k - 1)].picture;
        ASSERT_TRUE(q.advanceUntil([&] { return q.shown(picture).size() == std::size_t(k); }, 3)) << "question " << k;
        if (k > 1) {
            EXPECT_NEAR(q.h().time() - done, kNextQuestion, 2 * quiztest::kFrame) << "question " << k;
        }
        q.h().advance(0.55);
        const std::vector<eng::Sprite*> starsBefore = litStars(q);
        const std::vector<eng::Node*> burstsBefore = starBursts(q);
        ASSERT_EQ(starsBefore.size(), std::size_t(k - 1)) << "stars lit before question " << k << " is counted";

        for (eng::Sprite* object : q.shown(picture)) {
            q.tapNode(object);
        }
        done = q.h().time();
        // The star pops to 1.5 and settles at its own size.
        q.h().advance(2 * kStarPop + quiztest::kFrame);
        const std::vector<eng::Sprite*> starsAfter = litStars(q);
        ASSERT_EQ(starsAfter.size(), std::size_t(k)) << "question " << k << " lit no star of its own";
        const eng::Sprite* star = newIn(starsAfter, starsBefore);
        ASSERT_NE(star, nullptr);
        const StarItem& expected = kStars[std::size_t(k - 1)];
        EXPECT_LT(QuizHarness::centre(star).distance(expected.pos), 0.5f) << "question " << k << "'s star";
        EXPECT_FLOAT_EQ(star->rotation(), expected.rotation) << "question " << k << "'s star";
        EXPECT_FLOAT_EQ(star->scale(), kStarScale);

        const eng::Node* burst = newIn(starBursts(q), burstsBefore);
        ASSERT_NE(burst, nullptr) << "no burst after question " << k;
        const eng::Vec2 burstAt = burst->parent()->toWorldSpace(burst->position());
        EXPECT_LT(burstAt.distance(expected.pos), 0.5f) << "question " << k << "'s burst";
    }
    EXPECT_EQ(litStars(q).size(), std::size_t(kQuestionCount));
}

} // namespace
