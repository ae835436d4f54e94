// Count the objects as a child meets it: what each question offers and shows, the spoken question's timing,
// and wrong answers that never move on.
#include "games/quiz/count_object/scene_game_count_object.hpp"
#include "tests/games/quiz/quiz_players.hpp"

#include <set>

using quiztest::QuizHarness;
using namespace quiz::countobject;

namespace {

std::string captionOf(QuizHarness& q) {
    auto labels = eng::findNodes(*q.h().scene(), [](const eng::Node& n) { return n.kind() == std::string("Label"); });
    return labels.empty() ? "" : static_cast<eng::Label*>(labels[0])->string();
}

// The kind the caption asks about, as an index into kKinds; -1 when the caption names no kind.
int captionKind(QuizHarness& q) {
    for (std::size_t k = 0; k < kKinds.size(); ++k) {
        if (captionOf(q) == std::string("How many ") + kKinds[k].name + " are there?") {
            return int(k);
        }
    }
    return -1;
}

// The numbers on the three answer panels, from the top.
std::vector<int> offered(QuizHarness& q) {
    std::vector<std::pair<float, int>> seen;
    for (int n = 1; n <= kMaxAnswer; ++n) {
        for (eng::Sprite* s : q.shown("gfx/SceneGameCountObject/" + std::to_string(n) + ".png")) {
            seen.emplace_back(-QuizHarness::centre(s).y, n);
        }
    }
    std::sort(seen.begin(), seen.end());
    std::vector<int> out;
    for (const auto& [y, n] : seen) {
        out.push_back(n);
    }
    return out;
}

// The kinds shown in the grid, frame by frame.
std::vector<int> grid(QuizHarness& q) {
    std::vector<int> kinds;
    for (eng::Vec2 frame : kFrames) {
        for (std::size_t k = 0; k < kKinds.size(); ++k) {
            for (eng::Sprite* s : q.shown(kKinds[k].picture)) {
                if (QuizHarness::centre(s) == frame) {
                    kinds.push_back(int(k));
                }
            }
        }
    }
    return kinds;
}

// How many pictures of the kind the caption names the grid shows; -1 when the caption names no kind.
int askedCount(QuizHarness& q) {
    const int kind = captionKind(q);
    if (kind < 0) {
        return -1;
    }
    const std::vector<int> kinds = grid(q);
    return int(std::count(kinds.begin(), kinds.end(), kind));
}

class CountObjectSeeds : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(CountObjectSeeds, EachQuestionOffersThreeNumbersOneRightAndAGridOfTwoKindsAtMost) {
    QuizHarness q(GetParam());
    q.show<SceneGameCountObject>();
    for (int question = 1; question <= kQuestionCount; ++question) {
        ASSERT_TRUE(q.advanceUntil([&] { return q.countEffect("sfx/are_there.ogg") == question; }, 6));
        const std::vector<int> numbers = offered(q);
        ASSERT_EQ(numbers.size(), 3u);
        EXPECT_EQ(std::set<int>(numbers.begin(), numbers.end()).size(), 3u) << "question " << question;

        const std::vector<int> kinds = grid(q);
        ASSERT_EQ(kinds.size(), 9u) << "every frame shows one object";
        const std::set<int> distinct(kinds.begin(), kinds.end());
        EXPECT_LE(distinct.size(), 2u);
        const int asked = captionKind(q);
        ASSERT_GE(asked, 0) << captionOf(q);
        const int count = int(std::count(kinds.begin(), kinds.end(), asked));
        EXPECT_GE(count, 1);
        EXPECT_EQ(std::count(numbers.begin(), numbers.end(), count), 1) << "question " << question;
        if (count < 9) {
            EXPECT_EQ(distinct.size(), 2u) << "one other kind fills the rest";
        }

        q.tapNode(q.shown("gfx/SceneGameCountObject/" + std::to_string(count) + ".png")[0]);
    }
    ASSERT_TRUE(q.advanceUntil([&] { return q.scene() == "SceneResults"; }, 4));
}

INSTANTIATE_TEST_SUITE_P(CountObject, CountObjectSeeds, ::testing::Values(1u, 2u, 3u));

TEST(CountObject, TheQuestionIsSpokenAsHowManyThenTheAskedNameThenAreThereAfterThatNamesLength) {
    QuizHarness q;
    q.show<SceneGameCountObject>();
    // The kind each question's caption asks about, read once the question has been spoken.
    std::vector<int> asked;
    std::vector<std::string> captions;
    quiztest::playCountObject(q, {.moment = [&](int question, const char* what) {
                                  if (std::string(what) != "question") {
                                      return;
                                  }
                                  const int kind = captionKind(q);
                                  EXPECT_GE(kind, 0) << captionOf(q);
                                  const std::vector<int> kinds = grid(q);
                                  EXPECT_GE(std::count(kinds.begin(), kinds.end(), kind), 1)
                                      << "question " << question << ": the grid lacks what the caption asks";
                                  asked.push_back(kind);
                                  captions.push_back(captionOf(q));
                              }});
    ASSERT_EQ(asked.size(), std::size_t(kQuestionCount));

    int question = 0;   // from 1, raised by each "how many"
    int heardKind = -1; // the kind whose name was spoken last
    double howMany = -1, name = -1;
    int checked = 0;
    for (const eng::JsonValue& v : q.h().events("sound")) {
        if (v.get("op")->string() != "effect") {
            continue;
        }
        const std::string e = v.get("name")->string();
        const double t = v.get("t")->number();
        if (e == "sfx/how_many.ogg") {
            ++question;
            howMany = t;
            heardKind = -1;
        }
        for (std::size_t k = 0; k < kKinds.size(); ++k) {
            if (e == std::string(kKinds[k].nameSound) + ".ogg") {
                ASSERT_GE(question, 1) << e << " before the first question";
                ASSERT_LE(question, kQuestionCount);
                EXPECT_EQ(heardKind, -1) << "question " << question << " spoke two names";
                EXPECT_NEAR(t - howMany, kNameDelay, quiztest::kFrame);
                EXPECT_EQ(int(k), asked[std::size_t(question - 1)])
                    << "question " << question << " says " << kKinds[k].name << " but its caption reads \""
                    << captions[std::size_t(question - 1)] << '"';
                heardKind = int(k);
                name = t;
            }
        }
        if (e == "sfx/are_there.ogg") {
            ASSERT_GE(heardKind, 0) << "are_there without a name in question " << question;
            // The pause after the name is the length of the name just spoken.
            EXPECT_NEAR(t - name, kKinds[std::size_t(heardKind)].nameSeconds, quiztest::kFrame)
                << "after " << kKinds[std::size_t(heardKind)].name << " in question " << question;
            ++checked;
        }
    }
    EXPECT_EQ(checked, kQuestionCount);
}

TEST(CountObject, AWrongAnswerNeverMovesOnAndTouchesWhileFrozenDoNothing) {
    QuizHarness q;
    q.show<SceneGameCountObject>();
    ASSERT_TRUE(q.advanceUntil([&] { return q.countEffect("sfx/are_there.ogg") == 1; }, 6));
    q.h().advance(0.3);
    const std::string caption = captionOf(q);
    const std::vector<int> numbers = offered(q);
    const std::vector<int> kinds = grid(q);
    const int right = askedCount(q);
    const int wrong = numbers[0] != right ? numbers[0] : numbers[1];
    eng::Sprite* wrongNumeral = q.shown("gfx/SceneGameCountObject/" + std::to_string(wrong) + ".png")[0];

    q.tapNode(wrongNumeral);
    EXPECT_EQ(q.countEffect("sfx/wrong.ogg"), 1);
    q.h().advance(0.3);
    q.tapNode(wrongNumeral); // still frozen
    EXPECT_EQ(q.countEffect("sfx/wrong.ogg"), 1);
    q.h().advance(0.5);
    q.tapNode(wrongNumeral); // unfrozen after 0.6 s: wrong again
    EXPECT_EQ(q.countEffect("sfx/wrong.ogg"), 2);
    q.h().advance(2.0);
    EXPECT_EQ(captionOf(q), caption);
    EXPECT_EQ(offered(q), numbers);
    EXPECT_EQ(grid(q), kinds);
    EXPECT_EQ(q.countEffect("sfx/how_many.ogg"), 1) << "no new question";

    // The right panel moves on; touches until the next question do nothing.
    eng::Sprite* rightNumeral = q.shown("gfx/SceneGameCountObject/" + std::to_string(right) + ".png")[0];
    const auto cheers = [&] {
        int n = 0;
        for (const std::string& e : q.effects()) {
            n += e.rfind("sfx/win", 0) == 0 ? 1 : 0;
        }
        return n;
    };
    q.tapNode(rightNumeral);
    EXPECT_EQ(cheers(), 1);
    q.h().advance(0.6);
    q.tapNode(rightNumeral);
    EXPECT_EQ(cheers(), 1) << "a second cheer before the next question";
    EXPECT_TRUE(q.advanceUntil([&] { return q.countEffect("sfx/how_many.ogg") == 2; }, 1.1));
}

// The right panel and a wrong one (0..2 from the top) of the question just asked, read off the tree before the
// pictures and numbers have grown in: a quick finger does not wait for them. -1 when not found.
struct PanelsFound {
    int right = -1;
    int wrong = -1;
};

PanelsFound findPanels(QuizHarness& q) {
    const auto picturesOf = [&](const std::string& path) {
        return eng::findNodes(*q.h().scene(), [&](const eng::Node& n) {
            const auto* s = dynamic_cast<const eng::Sprite*>(&n);
            return s && s->imagePath() == path;
        });
    };
    PanelsFound found;
    int count = -1;
    for (std::size_t k = 0; k < kKinds.size(); ++k) {
        if (captionOf(q) == std::string("How many ") + kKinds[k].name + " are there?") {
            count = int(picturesOf(kKinds[k].picture).size());
        }
    }
    if (count < 1) {
        return found;
    }
    for (int p = 0; p < 3; ++p) {
        for (int n = 1; n <= kMaxAnswer; ++n) {
            for (eng::Node* numeral : picturesOf("gfx/SceneGameCountObject/" + std::to_string(n) + ".png")) {
                if (numeral->position() == kPanels[std::size_t(p)]) {
                    (n == count ? found.right : found.wrong) = p;
                }
            }
        }
    }
    return found;
}

// A quick child touches a panel before the first question (always wrong: nothing is asked yet), then answers
// the first question within the 0.6 s that touch froze the scene for. The early touch's unfreeze must not cut
// the new answer's pause short: a second touch after it still does nothing.
struct EarlyTouchCase {
    const char* label;
    bool answerRight;
    int cheers;    // "sfx/win<n>" effects in all
    int wrongs;    // "sfx/wrong" effects in all, the early touch included
    int questions; // "sfx/how_many" effects 3 s after the answer
};

void PrintTo(const EarlyTouchCase& c, std::ostream* os) {
    *os << c.label;
}

class CountObjectEarlyTouch : public ::testing::TestWithParam<EarlyTouchCase> {};

TEST_P(CountObjectEarlyTouch, DoesNotUnfreezeALaterAnswer) {
    const EarlyTouchCase& c = GetParam();
    QuizHarness q;
    q.show<SceneGameCountObject>();
    q.h().advance(kFirstQuestion - 0.15);
    q.h().tap(kPanels[0]);
    ASSERT_EQ(q.countEffect("sfx/wrong.ogg"), 1) << "a touch before the first question is a wrong answer";
    ASSERT_TRUE(q.advanceUntil([&] { return q.countEffect("sfx/how_many.ogg") == 1; }, 0.5));
    q.h().advance(0.1);

    const PanelsFound panels = findPanels(q);
    ASSERT_GE(panels.right, 0) << captionOf(q);
    ASSERT_GE(panels.wrong, 0);
    const eng::Vec2 answer = kPanels[std::size_t(c.answerRight ? panels.right : panels.wrong)];

    const double answeredAt = q.h().time();
    q.h().tap(answer);
    // Past the early touch's 0.6 s, still within this answer's pause.
    q.h().advance(0.4);
    q.h().tap(answer);
    q.h().advance(answeredAt + 3.0 - q.h().time());

    int cheers = 0;
    for (const std::string& e : q.effects()) {
        cheers += e.rfind("sfx/win", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(cheers, c.cheers);
    EXPECT_EQ(q.countEffect("sfx/wrong.ogg"), c.wrongs);
    EXPECT_EQ(q.countEffect("sfx/how_many.ogg"), c.questions);
}

INSTANTIATE_TEST_SUITE_P(CountObject, CountObjectEarlyTouch,
                         ::testing::Values(EarlyTouchCase{"right", true, 1, 1, 2},
                                           EarlyTouchCase{"wrong", false, 0, 2, 1}),
                         [](const auto& row) { return std::string(row.param.label); });

// However early the right answer comes while the panels still pop in, the other two panels leave and stay away
// until the next question; only the touched one stays on screen.
class CountObjectQuickRightAnswer : public ::testing::TestWithParam<double> {};

TEST_P(CountObjectQuickRightAnswer, SendsTheOtherPanelsAway) {
    QuizHarness q;
    q.show<SceneGameCountObject>();
    ASSERT_TRUE(q.advanceUntil([&] { return q.countEffect("sfx/how_many.ogg") == 1; }, 2));
    q.h().advance(GetParam());
    const PanelsFound panels = findPanels(q);
    ASSERT_GE(panels.right, 0) << captionOf(q);
    q.h().tap(kPanels[std::size_t(panels.right)]);
    // Until just before the next question, 1.5 s after the answer.
    q.h().advance(kNextQuestion - 0.1);
    ASSERT_EQ(q.countEffect("sfx/how_many.ogg"), 1);
    const auto left = q.shown("gfx/SceneGameCountObject/PanelNomer.png");
    ASSERT_EQ(left.size(), 1u) << "panels on screen after a right answer " << GetParam() << " s into the question";
    EXPECT_EQ(QuizHarness::centre(left[0]), kPanels[std::size_t(panels.right)]);
    int numerals = 0;
    for (int n = 1; n <= kMaxAnswer; ++n) {
        numerals += int(q.shown("gfx/SceneGameCountObject/" + std::to_string(n) + ".png").size());
    }
    EXPECT_EQ(numerals, 1);
}

// Seconds into the question: all three panels still growing, panel 3 growing with its number not yet shown,
// the panels settling, all settled.
INSTANTIATE_TEST_SUITE_P(CountObject, CountObjectQuickRightAnswer, ::testing::Values(0.1, 0.5, 0.9, 1.3));

} // namespace
