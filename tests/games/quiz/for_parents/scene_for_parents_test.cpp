// The parents' gate as a grown-up uses it: the question it asks, the entries in order, Undo, Open, and leaving.
#include "games/quiz/for_parents/scene_for_parents.hpp"
#include "tests/games/quiz/quiz_players.hpp"

#include <set>

using quiztest::QuizHarness;

namespace {

const char* kOpen = "gfx/SceneForParents/ButtonOpen1.png";
const char* kUndo = "gfx/SceneForParents/ButtonUndo1.png";

// Values 1 to 5 map to the letters A to E, so 3 gives "ButtonAnswerC1.png"; a value outside that
// range names no answer button.
std::string answerImage(int value) {
    return std::string("gfx/SceneForParents/ButtonAnswer") + char('A' + value - 1) + "1.png";
}

// The gate, popped in.
std::vector<int> openGate(QuizHarness& q) {
    // The gate is shown anew, then 1.1 s pass so that its numbers are read after the pop-in.
    q.show<SceneForParents>();
    q.h().advance(1.1);
    return quiztest::readGateQuestion(q);
}

// Entries shown in the three slots, left to right.
std::vector<int> entriesShown(QuizHarness& q) {
    // Sprites are found by value, not by place, so each is kept with its centre x and the pairs
    // are sorted, which compares x first. Entries 4 then 2 are found as 2, 4 and come out as 4, 2.
    // A value entered twice gives two sprites, and both are kept.
    std::vector<std::pair<float, int>> seen;
    for (int v = 1; v <= 5; ++v) {
        for (eng::Sprite* s : q.shown("gfx/SceneForParents/Text" + std::to_string(v) + ".png")) {
            seen.emplace_back(QuizHarness::centre(s).x, v);
        }
    }
    std::sort(seen.begin(), seen.end());
    std::vector<int> out;
    for (const auto& [x, v] : seen) {
        out.push_back(v);
    }
    return out;
}

// False means at least one of the five is hidden, not that all are. The lookup must also find
// hidden buttons, because its result is used at once.
bool answersShown(QuizHarness& q) {
    for (int v = 1; v <= 5; ++v) {
        if (!q.button(answerImage(v))->isVisibleInTree()) {
            return false;
        }
    }
    return true;
}

// Enabled and visible are separate states: three wrong entries leave the answers on screen but
// disabled.
bool answersEnabled(QuizHarness& q) {
    for (int v = 1; v <= 5; ++v) {
        if (!q.button(answerImage(v))->isEnabled()) {
            return false;
        }
    }
    return true;
}

TEST(ParentsGate, EveryVisitAsksAfreshAndTheFirstTwoNumbersDiffer) {
    QuizHarness q;
    // The set drops repeated questions. With values 1 to 5, two different numbers and a free third
    // make 5 * 4 * 5 = 100 questions, so more than 20 distinct ones in 60 visits leaves room for
    // chance repeats.
    std::set<std::vector<int>> questions;
    bool thirdRepeats = false;
    for (int visit = 0; visit < 60; ++visit) {
        const std::vector<int> asked = openGate(q);
        ASSERT_EQ(asked.size(), 3u);
        EXPECT_NE(asked[0], asked[1]);
        // One repeat in all the visits is enough, since a third number may repeat but need not.
        thirdRepeats = thirdRepeats || asked[2] == asked[0] || asked[2] == asked[1];
        questions.insert(asked);
    }
    EXPECT_GT(questions.size(), 20u) << "visits ask new questions";
    EXPECT_TRUE(thirdRepeats) << "the third number may repeat one of the first two";
}

// Entries pressed, then what the gate shows.
struct EntryCase {
    const char* label;
    // Indices into the asked numbers (0..2), or -1 for a value that is none of them at that place; 9 = Undo.
    std::vector<int> presses;
    bool open;
    bool answersVisible;
    bool answersActive;
    bool undoVisible;
    std::size_t entries;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EntryCase; failures then print the label.
void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.label;
}

class ParentsGateEntries : public ::testing::TestWithParam<EntryCase> {};

TEST_P(ParentsGateEntries, ShowTheButtonsForTheEntriesMade) {
    const EntryCase& c = GetParam();
    QuizHarness q;
    const std::vector<int> asked = openGate(q);
    EXPECT_FALSE(q.button(kUndo)->isVisibleInTree()) << "no Undo before the first entry";
    EXPECT_FALSE(q.button(kOpen)->isVisibleInTree());
    // The index i also counts Undo presses, so a -1 aims at the right place only before the first
    // Undo: at index 4, after three entries and an Undo, it would be made wrong for place 1
    // although place 2 is open.
    for (std::size_t i = 0; i < c.presses.size(); ++i) {
        const int p = c.presses[i];
        if (p == 9) {
            q.tapNode(q.button(kUndo));
            continue;
        }
        // A wrong value for this place: the next one along that differs from the asked one.
        const int value = p >= 0 ? asked[std::size_t(p)] : asked[i % 3] % 5 + 1;
        quiztest::pressGateAnswer(q, value);
    }
    EXPECT_EQ(q.button(kOpen)->isVisibleInTree(), c.open);
    EXPECT_EQ(answersShown(q), c.answersVisible);
    EXPECT_EQ(answersEnabled(q), c.answersActive);
    EXPECT_EQ(q.button(kUndo)->isVisibleInTree(), c.undoVisible);
    EXPECT_EQ(entriesShown(q).size(), c.entries);
}

// The swapped row is truly wrong because the first two numbers always differ.
INSTANTIATE_TEST_SUITE_P(
    ParentsGate, ParentsGateEntries,
    ::testing::Values(EntryCase{"right in order", {0, 1, 2}, true, false, false, true, 3},
                      EntryCase{"first two swapped", {1, 0, 2}, false, true, false, true, 3},
                      EntryCase{"three wrong", {-1, -1, -1}, false, true, false, true, 3},
                      EntryCase{"three wrong, then undo", {-1, -1, -1, 9}, false, true, true, true, 2},
                      EntryCase{"wrong last, undo, right last", {0, 1, -1, 9, 2}, true, false, false, true, 3},
                      EntryCase{"pass, then undo", {0, 1, 2, 9}, false, true, true, true, 2},
                      EntryCase{"one entry taken back", {0, 9}, false, true, true, false, 0},
                      EntryCase{"two right so far", {0, 1}, false, true, true, true, 2}),
    [](const auto& row) {
        // GoogleTest allows only letters, digits and underscores in these names: "three wrong,
        // then undo" becomes "three_wrong__then_undo". Labels must stay distinct after this.
        std::string name = row.param.label;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

TEST(ParentsGate, DisabledAnswersDoNothingUntilUndo) {
    QuizHarness q;
    const std::vector<int> asked = openGate(q);
    for (int i = 0; i < 3; ++i) {
        quiztest::pressGateAnswer(q, asked[std::size_t(i)] % 5 + 1);
    }
    const auto entries = entriesShown(q);
    const int clicks = q.countEffect("sfx/touch.ogg");
    // This value is right for the first place, so it is ignored for the button's state and not for
    // being wrong. Both the click count and the entries must stay as they were.
    quiztest::pressGateAnswer(q, asked[0]);
    EXPECT_EQ(q.countEffect("sfx/touch.ogg"), clicks) << "a disabled button clicked";
    EXPECT_EQ(entriesShown(q), entries);
}

TEST(ParentsGate, OpenLeadsToTheSettingsAndBackReturnsToTheMenu) {
    {
        // The inner block ends this harness before the second is built, so the click count below
        // starts from zero.
        QuizHarness q;
        const std::vector<int> asked = openGate(q);
        for (int v : asked) {
            quiztest::pressGateAnswer(q, v);
        }
        q.tapNode(q.button(kOpen));
        q.h().step();
        EXPECT_EQ(q.scene(), "SceneDialogSettings") << "passing the gate opens the grown-ups' panel, directly";
    }
    QuizHarness fresh;
    openGate(fresh);
    fresh.h().back();
    fresh.h().step();
    EXPECT_EQ(fresh.scene(), "SceneMenu");
    EXPECT_EQ(fresh.countEffect("sfx/touch.ogg"), 2) << "the button's click and the closing's click";
}

} // namespace
