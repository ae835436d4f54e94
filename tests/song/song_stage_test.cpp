// The sing-along's stage: the first state, the three set switches, the twinkle field, label lookup and anchors.
#include "engine/testing/log_capture.hpp"
#include "song/song_stage.hpp"
#include "tests/song/song_fixture.hpp"

#include <algorithm>
#include <set>

using eng::testing::LogCapture;
using songtest::seen;
using songtest::SongHarness;

namespace {

// Filters the static stage table, so it needs no running scene. The labels come out in table
// order, and the twinkles and lyric bars are not among them because they are no rows of that
// table.
std::vector<std::string> labelsOf(StageSet set) {
    std::vector<std::string> out;
    for (const StageRow& row : SongStage::rows()) {
        if (row.set == set) {
            out.emplace_back(row.label);
        }
    }
    return out;
}

// Which elements of a set a child sees, as labels.
std::set<std::string> seenOf(SongHarness& s, StageSet set) {
    std::set<std::string> out;
    // An element counts only if it is shown in the tree and its displayed opacity is above 0, so
    // one hidden by its visible flag and one faded to 0 are both left out.
    for (const std::string& label : labelsOf(set)) {
        if (seen(s.stage(label))) {
            out.insert(label);
        }
    }
    return out;
}

// Builds the expected side of a comparison with seenOf. Exceptions are erased by exact label, and
// a label that is not in the set erases nothing.
std::set<std::string> allOf(StageSet set, std::initializer_list<const char*> except = {}) {
    std::set<std::string> out;
    for (const std::string& label : labelsOf(set)) {
        out.insert(label);
    }
    for (const char* e : except) {
        out.erase(e);
    }
    return out;
}

// The twinkles are counted apart, since seenOf goes through the table rows and would never meet
// them.
int twinklesSeen(SongHarness& s) {
    const auto t = s.song()->stageTable().twinkles();
    return int(std::count_if(t.begin(), t.end(), [](const eng::Sprite* x) { return seen(*x); }));
}

TEST(SongStage, FirstStateShowsScene1WithoutItsGlowsAndTheSecondBungklon) {
    SongHarness s;
    s.advanceTo(1);
    EXPECT_EQ(seenOf(s, StageSet::Scene1),
              allOf(StageSet::Scene1, {"Scene1Bungklon #2", "Scene1KunangKunangGlow", "Scene1KunangKunangGlow3"}));
    EXPECT_TRUE(seenOf(s, StageSet::Scene2).empty());
    EXPECT_TRUE(seenOf(s, StageSet::Scene3).empty());
    EXPECT_TRUE(seenOf(s, StageSet::Lyrics).empty());
    EXPECT_TRUE(seenOf(s, StageSet::Results).empty());
    EXPECT_EQ(twinklesSeen(s), 0);
    // The twinkles already pulse, in opposite phase: loop A grows first, loop B shrinks first.
    s.advanceTo(1.5);
    const auto t = s.song()->stageTable().twinkles();
    // The twinkles were counted as unseen a moment ago, yet their scale and rotation run on. At
    // 1.5 s the first is at the top of its pulse and the second has shrunk to nothing, and they
    // turn in opposite directions.
    EXPECT_NEAR(t[0]->scale(), 1.5f, 0.02f);
    EXPECT_NEAR(t[1]->scale(), 0.0f, 0.02f);
    EXPECT_GT(t[0]->rotation(), 0);
    EXPECT_LT(t[1]->rotation(), 0);
}

TEST(SongStage, ElementsAreAddedInInventoryOrderWithTheirPlaces) {
    SongHarness s;
    std::vector<std::string> drawn;
    // The layer's children are read in the order they are kept, which is compared below with the
    // drawing order. Children without a name are passed over.
    for (const eng::NodePtr& child : s.song()->children()) {
        if (!child->name().empty()) {
            drawn.push_back(child->name());
        }
    }
    // The inventory, with the twinkles in their place, the bars last, in drawing order (z, then adding order).
    std::vector<std::pair<int, std::string>> expected;
    // Each entry pairs z with a name in adding order. The twinkles go in right after the one row
    // they follow on the stage, numbered from 1, and the six bars are appended after all rows.
    for (const StageRow& row : SongStage::rows()) {
        expected.emplace_back(row.z, row.label);
        if (std::string_view(row.label) == "Scene2Langit2 (Scene 3)") {
            for (int i = 1; i <= SongStage::kTwinkles; ++i) {
                expected.emplace_back(2, "twinkle " + std::to_string(i));
            }
        }
    }
    for (const char* bar :
         {"Scene1LirikA", "Scene1LirikB", "Scene2LirikA", "Scene2LirikB", "Scene3LirikA", "Scene3LirikB"}) {
        expected.emplace_back(3, std::string("lyric bar ") + bar);
    }
    // Only z is compared, so the sort has to be stable: entries of equal z must keep their adding
    // order. A bar with z 3 thus lands after every row with z 3 but before any row with z 4.
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> want;
    for (const auto& e : expected) {
        want.push_back(e.second);
    }
    // These two named children of the layer are not part of the inventory, so they are taken out
    // before the lists are compared.
    drawn.erase(std::remove_if(drawn.begin(), drawn.end(),
                               [](const std::string& n) { return n == "touchTrail" || n == "titleBar"; }),
                drawn.end());
    EXPECT_EQ(drawn, want);

    for (const StageRow& row : SongStage::rows()) {
        const eng::Sprite& e = s.stage(row.label);
        EXPECT_EQ(e.imagePath(), "gfx/" + SongStage::imageOf(row)) << row.label;
        // A label whose picture name is misspelt gives a placeholder, not a picture of the pack.
        ASSERT_TRUE(e.texture()) << row.label;
        // The assertion before this ends the test on a null texture, so the pointer is not
        // followed in that case.
        EXPECT_FALSE(e.texture()->isPlaceholder()) << row.label << " shows " << e.imagePath();
        EXPECT_EQ(e.anchor(), row.anchor) << row.label;
        EXPECT_EQ(e.isFlippedX(), row.flippedX) << row.label;
    }
}

// A row without an image shows the picture its label names: the label without its number or its set.
TEST(SongStage, AnEmptyImageIsTheLabelsPictureInTheSongsFolder) {
    // These rows are made by hand with only the fields that matter here. imageOf works from the
    // row alone, so no scene is started.
    const struct {
        StageRow row;
        const char* image;
    } cases[] = {
        {{.label = "Scene1Background"}, "Lagu2Velora/Scene1Background.png"},
        {{.label = "Scene1Bunga #3"}, "Lagu2Velora/Scene1Bunga.png"},
        {{.label = "Scene2Langit1 (Scene 3)"}, "Lagu2Velora/Scene2Langit1.png"},
        {{.label = "AwanDepan"}, "Lagu2Velora/AwanDepan.png"},
        {{.label = "resultsTitle", .image = "Title.png"}, "Title.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SongStage::imageOf(c.row), c.image) << c.row.label;
    }
    // Only the results overlay, whose pictures are the results screen's, names its images.
    for (const StageRow& row : SongStage::rows()) {
        // Comparing the two conditions checks both directions: a results row without an image
        // fails, and so does a row of another set that names one.
        EXPECT_EQ(row.set == StageSet::Results, row.image[0] != '\0') << row.label;
    }
}

// The bars and the plain lines share the lyric line place; the highlight pictures stay out of sight below.
TEST(SongStage, LyricBarsStandOnThePlainLines) {
    SongHarness s;
    for (int set = 1; set <= 3; ++set) {
        for (const LyricLine& line : s.song()->stageTable().lyricLines(set)) {
            EXPECT_EQ(line.bar->position(), line.plain->position());
            EXPECT_EQ(line.bar->contentSize(), line.highlight->contentSize());
            // The bar wipes the very sprite listed as the line's highlight, not a second one with
            // the same picture.
            EXPECT_EQ(line.bar->sprite(), line.highlight);
            // No wipe has begun yet, so every bar starts at 0 percent.
            EXPECT_EQ(line.bar->percentage(), 0);
        }
    }
}

TEST(SongStage, Twinkle21HasAPlaceOfItsOwnInTheField) {
    const auto p = SongStage::twinklePositions();
    // Labels count from 1 and the array from 0, so index 20 is twinkle 21.
    const eng::Vec2 t21 = p[20];
    float nearest = 1e9f, minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (std::size_t i = 0; i < p.size(); ++i) {
        // Twinkle 21 is left out of its own comparison: its distance to itself is 0 and would
        // always be the nearest. The box is therefore spanned by the other twinkles alone.
        if (i != 20) {
            nearest = std::min(nearest, (p[i] - t21).length());
            minX = std::min(minX, p[i].x), maxX = std::max(maxX, p[i].x);
            minY = std::min(minY, p[i].y), maxY = std::max(maxY, p[i].y);
        }
    }
    EXPECT_GT(nearest, 60) << "twinkle 21 must not sit on another twinkle";
    EXPECT_TRUE(t21.x > minX && t21.x < maxX && t21.y > minY && t21.y < maxY) << "twinkle 21 stands in the field";
    SongHarness s;
    // Ties the static list to the running scene: the sprite found by its label stands where the
    // list says.
    EXPECT_EQ(s.stage("twinkle 21").position(), t21);
}

// ----- the set switches -----

TEST(SongStage, Opacity1ShowsScene2WithOneSquirrel) {
    SongHarness s;
    s.song()->opacity1();
    // The switch is called by hand, not by the song's timeline. The wait is 0.1 s plus one frame
    // of slack, because advanceTo stops on whole frames.
    s.advanceTo(s.now() + 0.1 + songtest::kFrame);
    EXPECT_EQ(seenOf(s, StageSet::Scene2),
              allOf(StageSet::Scene2, {"Scene2TuviKakiKanan", "Scene2TuviKakiKiri", "Scene2TuviTanganKanan",
                                       "Scene2TuviBadan", "Scene2TuviTanganKiri", "Scene2TuviKepala", "Scene2Tupai #2",
                                       "Scene2Tupai #3", "Scene2Tupai #4"}));
    // Scene1KunangKunang #2 keeps its opacity: the Scene 2 background, drawn later, covers it.
    EXPECT_EQ(seenOf(s, StageSet::Scene1), std::set<std::string>{"Scene1KunangKunang #2"});
}

TEST(SongStage, Opacity2ShowsScene3AndTheTwinklesWithoutThePlanetGlows) {
    SongHarness s;
    s.song()->opacity1();
    // No frame passes between the two calls, so both switches run side by side. Scene 2 must still
    // end up hidden.
    s.song()->opacity2();
    s.advanceTo(s.now() + 0.1 + songtest::kFrame);
    EXPECT_TRUE(seenOf(s, StageSet::Scene2).empty());
    EXPECT_EQ(seenOf(s, StageSet::Scene3),
              allOf(StageSet::Scene3, {"Scene3PlanetJupiterGlow", "Scene3PlanetMarsGlow", "Scene3PlanetSaturnusGlow",
                                       "Scene3PlanetUranusGlow"}));
    EXPECT_EQ(twinklesSeen(s), SongStage::kTwinkles);
}

TEST(SongStage, Opacity3BringsScene1BackAndTheCharactersHome) {
    SongHarness s;
    Lagu2Velora* song = s.song();
    song->opacity1();
    song->opacity2();
    s.advanceTo(s.now() + 0.2);
    // These are shifts from the place held before the switch, not places. In the song the Scene 3
    // group has risen 500 + 650 = 1150 by then, so -1150 brings it home; here it has not risen, so
    // it ends 1150 lower than it stood.
    const struct {
        const char* label;
        eng::Vec2 back;
    } moved[] = {
        {"Scene2TuviBadan", {-890, -290}}, {"Scene2TuviKepala", {-890, -290}},    {"Scene2TuviKakiKiri", {-890, -290}},
        {"Scene2Bintang", {-860, -260}},   {"Scene2BintangGlow", {-860, -260}},   {"Scene3TuviBadan", {0, -1150}},
        {"Scene3Bintang", {0, -1150}},     {"Scene3TuviTanganKanan", {0, -1150}}, {"Scene2LabaLaba", {0, 400}}};
    std::vector<eng::Vec2> before;
    for (const auto& m : moved) {
        before.push_back(s.stage(m.label).position());
    }
    // Unlike the others, this one is put at a fixed place. Moving it somewhere arbitrary first
    // shows that the result does not depend on where it was.
    s.stage("Scene2TuviIdle").setPosition({900, 600});
    song->opacity3();
    s.advanceTo(s.now() + 0.5 + songtest::kFrame);
    for (std::size_t i = 0; i < std::size(moved); ++i) {
        const eng::Vec2 p = s.stage(moved[i].label).position();
        EXPECT_NEAR(p.x, before[i].x + moved[i].back.x, 1e-2) << moved[i].label;
        EXPECT_NEAR(p.y, before[i].y + moved[i].back.y, 1e-2) << moved[i].label;
    }
    EXPECT_EQ(s.stage("Scene2TuviIdle").position(), (eng::Vec2{307, 285}));
    // This differs from the first state in one element: Scene1KunangKunangGlow was hidden then and
    // is seen now.
    EXPECT_EQ(seenOf(s, StageSet::Scene1), allOf(StageSet::Scene1, {"Scene1Bungklon #2", "Scene1KunangKunangGlow3"}));
    EXPECT_TRUE(seenOf(s, StageSet::Scene3).empty());
    EXPECT_EQ(twinklesSeen(s), 0);
    // The late squirrels are visible again, still transparent until the next opacity1.
    for (const char* label : {"Scene2Tupai #2", "Scene2Tupai #3", "Scene2Tupai #4"}) {
        EXPECT_TRUE(s.stage(label).isVisible()) << label;
        EXPECT_EQ(int(s.stage(label).opacity()), 0) << label;
    }
    // The first opacity1 left this squirrel unseen. Now that opacity3 has made it visible again,
    // the same call is enough to show it.
    song->opacity1();
    s.advanceTo(s.now() + 0.1 + songtest::kFrame);
    EXPECT_TRUE(seen(s.stage("Scene2Tupai #4")));
}

// ----- lookup and anchors -----

TEST(SongStage, AnUnknownLabelFailsLoudlyAndHarmlessly) {
    SongHarness s;
    // The capture starts after the scene is built, so the single line expected below can only come
    // from the lookup and what follows it.
    LogCapture errors;
    eng::Sprite& ghost = s.stage("Scene9Nothing #4");
    EXPECT_EQ(ghost.parent(), nullptr) << "the stand-in is not on the stage";
    // A caller may go on using the returned sprite like any other: running an action on it and
    // stepping the scene must add no further error.
    ghost.runAction(eng::moveBy(1, {10, 0}));
    s.h().advance(0.1);
    EXPECT_EQ(s.song()->stageTable().unknownLabels(), 1);
    // An assertion, because the next line reads the first entry and must not run on an empty list.
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("Scene9Nothing #4"), std::string::npos);
}

// setAnchor moves the anchor, not the picture, for any start anchor, scale and turn; later turns pivot there.
TEST(SongStage, SetAnchorKeepsThePictureInPlace) {
    SongHarness s;
    const struct {
        const char* label;
        eng::Vec2 anchor;
    } rows[] = {{"Scene2LabaLaba", {0.5f, 1}},
                {"Scene2TuviBadan", {0.8f, 0.8f}},
                {"Scene2TuviTanganKiri", {0.75f, 0.75f}},
                {"Scene3TuviKepala", {0.5f, 0}},
                {"Scene1BurungEkor", {0, 0}}};
    for (const auto& row : rows) {
        eng::Sprite& e = s.stage(row.label);
        // The box is taken before the anchor changes. To keep the picture still, the position has
        // to make up for the shift: on an unturned sprite 100 wide at scale 1, going from anchor
        // 0.5 to 0.8 moves the position by 30.
        const eng::Rect box = e.worldBoundingBox();
        s.song()->setAnchor(e, row.anchor);
        const eng::Rect after = e.worldBoundingBox();
        EXPECT_NEAR(after.origin.x, box.origin.x, 1e-3) << row.label;
        EXPECT_NEAR(after.origin.y, box.origin.y, 1e-3) << row.label;
        EXPECT_EQ(e.anchor(), row.anchor) << row.label;
        // The anchor point stays put under a turn.
        const eng::Size size = e.contentSize();
        // Size times anchor is the anchor point in the sprite's own space. Its world place is read
        // after setAnchor and before the turn, then read again at 30 degrees; only the pivot of
        // the turn stays where it was.
        const eng::Vec2 pivot = e.toWorldSpace({size.width * row.anchor.x, size.height * row.anchor.y});
        e.setRotation(30);
        const eng::Vec2 turned = e.toWorldSpace({size.width * row.anchor.x, size.height * row.anchor.y});
        EXPECT_NEAR(turned.x, pivot.x, 1e-2) << row.label;
        EXPECT_NEAR(turned.y, pivot.y, 1e-2) << row.label;
    }
}

} // namespace
