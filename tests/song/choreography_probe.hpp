// What the choreography tests read off the stage: where a picture is on the screen, its pose, and which elements a
// child sees at a moment.
#pragma once

#include "song/lagu2velora.hpp"
#include "song/song_stage.hpp"
#include "tests/song/song_fixture.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace choreotest {

// The world position of the centre of an element's picture. Unlike its position, it does not move when the
// anchor is changed in place, so it follows what the eye follows.
inline eng::Vec2 centreOf(const eng::Node& n) {
    const eng::Size s = n.contentSize();
    return n.toWorldSpace({s.width / 2, s.height / 2});
}

inline bool onScreen(const eng::Node& n) {
    return n.worldBoundingBox().intersects({{0, 0}, {1024, 768}});
}

// Seen by a child: shown, drawn with some opacity and at least partly inside the screen.
inline bool seenOnScreen(const eng::Node& n) {
    return songtest::seen(n) && onScreen(n);
}

struct Pose {
    eng::Vec2 centre;
    float rotation = 0;
    float scaleX = 1, scaleY = 1;
};

inline Pose poseOf(const eng::Node& n) {
    return {centreOf(n), n.rotation(), n.scaleX(), n.scaleY()};
}

inline void expectNear(eng::Vec2 got, eng::Vec2 want, float tolerance, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
}

// The labels of every inventory row of one set (the twinkles, which belong to Scene 3, as "twinkle N").
inline std::vector<std::string> labelsOf(StageSet set) {
    std::vector<std::string> out;
    for (const StageRow& row : SongStage::rows()) {
        if (row.set == set) {
            out.emplace_back(row.label);
        }
    }
    if (set == StageSet::Scene3) {
        for (int i = 1; i <= SongStage::kTwinkles; ++i) {
            out.push_back("twinkle " + std::to_string(i));
        }
    }
    return out;
}

// Checks that at this moment a child sees exactly the elements of `shown` out of the three sets: every element of
// `shown` is seen, except those in `hiddenInShown`, and nothing of the other two sets is, except `alsoSeen`.
inline void expectOnlySet(songtest::SongHarness& song, StageSet shown, const std::set<std::string>& hiddenInShown,
                          const std::set<std::string>& alsoSeen, const std::string& moment) {
    for (StageSet set : {StageSet::Scene1, StageSet::Scene2, StageSet::Scene3}) {
        for (const std::string& label : labelsOf(set)) {
            const bool want = set == shown ? !hiddenInShown.contains(label) : alsoSeen.contains(label);
            EXPECT_EQ(songtest::seen(song.stage(label)), want) << moment << ": " << label;
        }
    }
}

} // namespace choreotest
