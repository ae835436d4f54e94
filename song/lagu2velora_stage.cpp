// The sing-along's stage.
//
// Sections: the inventory table; the twinkle field; the set switch lists; building and lookup; statAwal and the
// switches opacity1, opacity2, opacity3.
#include "engine/actions.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "framework/kelvo_res.hpp"
#include "song/lagu2velora.hpp"
#include "song/song_stage.hpp"

#include <string>

using eng::Vec2;

namespace {

// Set names shortened for the table. A row that leaves out .set, .z, .anchor or another field
// takes StageRow's default for it, so changing a default moves or restyles each row that is silent
// about that field.
constexpr StageSet R = StageSet::Results, S1 = StageSet::Scene1, S2 = StageSet::Scene2, S3 = StageSet::Scene3,
                   L = StageSet::Lyrics;
// Shared by the seven Scene 2 twinkles and the whole field. Row pictures go through
// KelvoRes::createSprite and are written without "gfx/", while the paths in kPreloaded go straight
// to the texture store and carry it; the two forms are not interchangeable.
constexpr const char* kTwinkleImage = "Lagu2Velora/Scene2Kelip.png";

// ----- the inventory, one row per element, in the order they are added -----
// The twinkle field stands between "Scene2Langit2 (Scene 3)" and "Scene3AwanBelakang1" (kTwinklesAfter); the six
// lyric bars come after the last row.
const StageRow kStage[] = {
    {.label = "resultsGlow1",
     .image = "SceneResult/Glow1.png",
     .pos = {512, 384},
     .z = 4,
     .set = R,
     .firstOpacity = 0,
     .scale = 1.3f},
    {.label = "resultsGlow2",
     .image = "SceneResult/Glow2.png",
     .pos = {512, 384},
     .z = 4,
     .set = R,
     .firstOpacity = 0,
     .scale = 1.3f},
    {.label = "resultsPanel",
     .image = "SceneResult/PanelSetting.png",
     .pos = {512, 384},
     .z = 4,
     .set = R,
     .firstOpacity = 0,
     .scale = 0.75f},
    {.label = "resultsTitle",
     .image = "Title.png",
     .pos = {512, 464},
     .z = 4,
     .set = R,
     .firstOpacity = 0,
     .scale = 0.75f},

    // Scene 1
    {.label = "Scene1Background", .image = "Lagu2Velora/Scene1Background.png", .pos = {512, 384}},
    {.label = "Scene1TuviTanganKanan",
     .image = "Lagu2Velora/Scene1TuviTanganKanan.png",
     .pos = {374, 309},
     .anchor = {1, 0}},
    {.label = "Scene1TuviTanganKiri",
     .image = "Lagu2Velora/Scene1TuviTanganKiri.png",
     .pos = {404, 304},
     .anchor = {0, 0}},
    {.label = "Scene1TuviKepala", .image = "Lagu2Velora/Scene1TuviKepala.png", .pos = {369, 347}, .anchor = {0.5f, 0}},
    {.label = "Scene1BintangGlow", .image = "Lagu2Velora/Scene1BintangGlow.png", .pos = {1213, 415}},
    {.label = "Scene1Bintang", .image = "Lagu2Velora/Scene1Bintang.png", .pos = {1213, 415}},
    {.label = "Scene1Bunga #1", .image = "Lagu2Velora/Scene1Bunga.png", .pos = {254, 321}},
    {.label = "Scene1Bunga #2", .image = "Lagu2Velora/Scene1Bunga.png", .pos = {297, 296}},
    {.label = "Scene1Bunga #3", .image = "Lagu2Velora/Scene1Bunga.png", .pos = {327, 302}},
    {.label = "Scene1Bunga #4", .image = "Lagu2Velora/Scene1Bunga.png", .pos = {388, 277}},
    {.label = "Scene1Bunga #5", .image = "Lagu2Velora/Scene1Bunga.png", .pos = {463, 264}},
    {.label = "Scene1Bungklon #1", .image = "Lagu2Velora/Scene1Bungklon.png", .pos = {271, 643}},
    {.label = "Scene1Bungklon #2", .image = "Lagu2Velora/Scene1Bungklon.png", .pos = {271, 643}, .firstOpacity = 0},
    {.label = "Scene1BurungEkor", .image = "Lagu2Velora/Scene1BurungEkor.png", .pos = {67, 348}, .anchor = {1, 1}},
    {.label = "Scene1BurungBadan", .image = "Lagu2Velora/Scene1BurungBadan.png", .pos = {85, 382}},
    {.label = "Scene1BurungSayap", .image = "Lagu2Velora/Scene1BurungSayap.png", .pos = {97, 390}, .anchor = {1, 1}},
    {.label = "Scene1KunangKunang #1", .image = "Lagu2Velora/Scene1KunangKunang.png", .pos = {960, 74}},
    {.label = "Scene1KunangKunangGlow",
     .image = "Lagu2Velora/Scene1KunangKunangGlow.png",
     .pos = {971, 55},
     .firstOpacity = 0},
    {.label = "Scene1KunangKunang #2",
     .image = "Lagu2Velora/Scene1KunangKunang.png",
     .pos = {337, 84},
     .flippedX = true},
    {.label = "Scene1KunangKunangGlow3",
     .image = "Lagu2Velora/Scene1KunangKunangGlow3.png",
     .pos = {326, 65},
     .firstOpacity = 0},
    {.label = "Scene1LirikA1",
     .image = "Lagu2Velora/Scene1LirikA1.png",
     .pos = {512, 705},
     .set = L,
     .firstOpacity = 0},
    {.label = "Scene1LirikA2",
     .image = "Lagu2Velora/Scene1LirikA2.png",
     .pos = {512, -705},
     .set = L,
     .firstOpacity = 0},
    {.label = "Scene1LirikB1",
     .image = "Lagu2Velora/Scene1LirikB1.png",
     .pos = {512, 705},
     .set = L,
     .firstOpacity = 0},
    {.label = "Scene1LirikB2",
     .image = "Lagu2Velora/Scene1LirikB2.png",
     .pos = {512, -705},
     .set = L,
     .firstOpacity = 0},

    // Scene 2
    {.label = "Scene2Background",
     .image = "Lagu2Velora/Scene2Background.png",
     .pos = {512, 384},
     .set = S2,
     .firstOpacity = 0},
    {.label = "Scene2Langit1 (Scene 2)",
     .image = "Lagu2Velora/Scene2Langit1.png",
     .pos = {512, 549},
     .set = S2,
     .firstOpacity = 0},
    {.label = "Scene2Langit2 (Scene 2)",
     .image = "Lagu2Velora/Scene2Langit2.png",
     .pos = {512, 337},
     .set = S2,
     .firstOpacity = 0},
    {.label = "Scene2Awan #1", .image = "Lagu2Velora/Scene2Awan.png", .pos = {439, 480}, .set = S2, .firstOpacity = 0},
    {.label = "Scene2Awan #2", .image = "Lagu2Velora/Scene2Awan.png", .pos = {925, 322}, .set = S2, .firstOpacity = 0},
    {.label = "Scene2Awan #3", .image = "Lagu2Velora/Scene2Awan.png", .pos = {759, 590}, .set = S2, .firstOpacity = 0},
    {.label = "Scene2Kelip #1", .image = kTwinkleImage, .pos = {156, 673}, .set = S2, .firstOpacity = 0},
    {.label = "Scene2Kelip #2", .image = kTwinkleImage, .pos = {435, 672}, .set = S2, .firstOpacity = 0},
    {.label = "Scene2Kelip #3", .image = kTwinkleImage, .pos = {418, 610}, .set = S2, .firstOpacity = 0},
    {.label = "Scene2Kelip #4", .image = kTwinkleImage, .pos = {521, 620}, .set = S2, .firstOpacity = 0},
    {.label = "Scene2Kelip #5", .image = kTwinkleImage, .pos = {638, 617}, .set = S2, .firstOpacity = 0},
    {.label = "Scene2Kelip #6", .image = kTwinkleImage, .pos = {842, 666}, .set = S2, .firstOpacity = 0},
    {.label = "Scene2Kelip #7", .image = kTwinkleImage, .pos = {973, 683}, .set = S2, .firstOpacity = 0},
    {.label = "Scene2TuviKakiKanan",
     .image = "Lagu2Velora/Scene2TuviKakiKanan.png",
     .pos = {333, 222},
     .anchor = {1, 1},
     .set = S2,
     .firstOpacity = 0},
    {.label = "Scene2TuviKakiKiri",
     .image = "Lagu2Velora/Scene2TuviKakiKiri.png",
     .pos = {372, 206},
     .anchor = {1, 1},
     .set = S2,
     .firstOpacity = 0},
    {.label = "Scene2TuviTanganKanan",
     .image = "Lagu2Velora/Scene2TuviTanganKanan.png",
     .pos = {340, 264},
     .anchor = {1, 1},
     .set = S2,
     .firstOpacity = 0},
    {.label = "Scene2TuviBadan",
     .image = "Lagu2Velora/Scene2TuviBadan.png",
     .pos = {342, 230},
     .set = S2,
     .firstOpacity = 0},
    {.label = "Scene2TuviTanganKiri",
     .image = "Lagu2Velora/Scene2TuviTanganKiri.png",
     .pos = {367, 245},
     .anchor = {0, 0},
     .set = S2,
     .firstOpacity = 0},
    {.label = "Scene2TuviKepala",
     .image = "Lagu2Velora/Scene2TuviKepala.png",
     .pos = {318, 252},
     .anchor = {0.5f, 0},
     .set = S2,
     .firstOpacity = 0},
    {.label = "Scene2TuviIdle",
     .image = "Lagu2Velora/Scene2TuviIdle.png",
     .pos = {307, 285},
     .set = S2,
     .firstOpacity = 0},
    {.label = "Scene2BintangGlow",
     .image = "Lagu2Velora/Scene2BintangGlow.png",
     .pos = {563, 339},
     .set = S2,
     .firstOpacity = 0},
    {.label = "Scene2Bintang",
     .image = "Lagu2Velora/Scene2Bintang.png",
     .pos = {563, 339},
     .set = S2,
     .firstOpacity = 0},
    {.label = "Scene2Rumah", .image = "Lagu2Velora/Scene2Rumah.png", .pos = {238, 317}, .set = S2, .firstOpacity = 0},
    {.label = "Scene2LabaLaba",
     .image = "Lagu2Velora/Scene2LabaLaba.png",
     .pos = {26, 483},
     .set = S2,
     .firstOpacity = 0},
    {.label = "Scene2Tupai #1", .image = "Lagu2Velora/Scene2Tupai.png", .pos = {55, 120}, .set = S2, .firstOpacity = 0},
    {.label = "Scene2Tupai #2",
     .image = "Lagu2Velora/Scene2Tupai.png",
     .pos = {543, 55},
     .set = S2,
     .firstOpacity = 0,
     .firstVisible = false},
    {.label = "Scene2Tupai #3",
     .image = "Lagu2Velora/Scene2Tupai.png",
     .pos = {732, 160},
     .set = S2,
     .firstOpacity = 0,
     .flippedX = true,
     .firstVisible = false},
    {.label = "Scene2Tupai #4",
     .image = "Lagu2Velora/Scene2Tupai.png",
     .pos = {927, 53},
     .set = S2,
     .firstOpacity = 0,
     .flippedX = true,
     .firstVisible = false},
    {.label = "Scene2Pohon1",
     .image = "Lagu2Velora/Scene2Pohon1.png",
     .pos = {81, 59},
     .z = 2,
     .set = S2,
     .firstOpacity = 0},
    {.label = "Scene2Pohon2",
     .image = "Lagu2Velora/Scene2Pohon2.png",
     .pos = {730, 78},
     .z = 2,
     .set = S2,
     .firstOpacity = 0},
    {.label = "Scene2LirikA1",
     .image = "Lagu2Velora/Scene2LirikA1.png",
     .pos = {512, 705},
     .z = 2,
     .set = L,
     .firstOpacity = 0},
    {.label = "Scene2LirikA2",
     .image = "Lagu2Velora/Scene2LirikA2.png",
     .pos = {512, -705},
     .z = 2,
     .set = L,
     .firstOpacity = 0},
    {.label = "Scene2LirikB1",
     .image = "Lagu2Velora/Scene2LirikB1.png",
     .pos = {512, 705},
     .z = 2,
     .set = L,
     .firstOpacity = 0},
    {.label = "Scene2LirikB2",
     .image = "Lagu2Velora/Scene2LirikB2.png",
     .pos = {512, -705},
     .z = 2,
     .set = L,
     .firstOpacity = 0},

    // Scene 3
    {.label = "Scene3Background",
     .image = "Lagu2Velora/Scene3Background.png",
     .pos = {512, 384},
     .z = 2,
     .set = S3,
     .firstOpacity = 0},
    {.label = "Scene2Langit1 (Scene 3)",
     .image = "Lagu2Velora/Scene2Langit1.png",
     .pos = {512, 549},
     .z = 2,
     .set = S3,
     .firstOpacity = 0},
    {.label = "Scene2Langit2 (Scene 3)",
     .image = "Lagu2Velora/Scene2Langit2.png",
     .pos = {512, 337},
     .z = 2,
     .set = S3,
     .firstOpacity = 0},
    // (the twinkle field)
    {.label = "Scene3AwanBelakang1",
     .image = "Lagu2Velora/Scene3AwanBelakang1.png",
     .pos = {828, 125},
     .z = 3,
     .set = S3,
     .firstOpacity = 0},
    {.label = "Scene3AwanBelakang2",
     .image = "Lagu2Velora/Scene3AwanBelakang2.png",
     .pos = {333, 96},
     .z = 3,
     .set = S3,
     .firstOpacity = 0},
    {.label = "Scene3AwanTengah",
     .image = "Lagu2Velora/Scene3AwanTengah.png",
     .pos = {537, 119},
     .z = 3,
     .set = S3,
     .firstOpacity = 0},
    {.label = "Scene3TuviTanganKiri",
     .image = "Lagu2Velora/Scene3TuviTanganKiri.png",
     .pos = {394, -149},
     .anchor = {0, 0},
     .z = 3,
     .set = S3,
     .firstOpacity = 0},
    {.label = "Scene3TuviKakiKanan",
     .image = "Lagu2Velora/Scene3TuviKakiKanan.png",
     .pos = {388, -186},
     .anchor = {1, 1},
     .z = 3,
     .set = S3,
     .firstOpacity = 0},
    {.label = "Scene3TuviKakiKiri",
     .image = "Lagu2Velora/Scene3TuviKakiKiri.png",
     .pos = {415, -185},
     .anchor = {1, 1},
     .z = 3,
     .set = S3,
     .firstOpacity = 0},
    {.label = "Scene3TuviBadan",
     .image = "Lagu2Velora/Scene3TuviBadan.png",
     .pos = {384, -163},
     .z = 3,
     .set = S3,
     .firstOpacity = 0},
    {.label = "Scene3BintangGlow",
     .image = "Lagu2Velora/Scene3BintangGlow.png",
     .pos = {595, -118},
     .z = 3,
     .set = S3,
     .firstOpacity = 0},
    {.label = "Scene3Bintang",
     .image = "Lagu2Velora/Scene3Bintang.png",
     .pos = {595, -118},
     .z = 3,
     .set = S3,
     .firstOpacity = 0},
    {.label = "Scene3TuviKepala",
     .image = "Lagu2Velora/Scene3TuviKepala.png",
     .pos = {398, -133},
     .anchor = {0.5f, 0},
     .z = 3,
     .set = S3,
     .firstOpacity = 0},
    {.label = "Scene3TuviTanganKanan",
     .image = "Lagu2Velora/Scene3TuviTanganKanan.png",
     .pos = {340, -160},
     .anchor = {0, 0},
     .z = 3,
     .set = S3,
     .firstOpacity = 0},
    {.label = "Scene3PlanetJupiterGlow",
     .image = "Lagu2Velora/Scene3PlanetJupiterGlow.png",
     .pos = {173, 221},
     .z = 3,
     .set = S3,
     .firstOpacity = 0},
    {.label = "Scene3PlanetJupiter",
     .image = "Lagu2Velora/Scene3PlanetJupiter.png",
     .pos = {173, 221},
     .z = 3,
     .set = S3,
     .firstOpacity = 0},
    {.label = "Scene3AwanPojokKanan",
     .image = "Lagu2Velora/Scene3AwanPojokKanan.png",
     .pos = {200, 98},
     .z = 3,
     .set = S3,
     .firstOpacity = 0},
    {.label = "Scene3AwanPojokKiri",
     .image = "Lagu2Velora/Scene3AwanPojokKiri.png",
     .pos = {867, 104},
     .z = 3,
     .set = S3,
     .firstOpacity = 0},
    {.label = "AwanDepan",
     .image = "Lagu2Velora/AwanDepan.png",
     .pos = {602, 63},
     .z = 3,
     .set = S3,
     .firstOpacity = 0},
    {.label = "Scene3PlanetMarsGlow",
     .image = "Lagu2Velora/Scene3PlanetMarsGlow.png",
     .pos = {116, 528},
     .z = 3,
     .set = S3,
     .firstOpacity = 0},
    {.label = "Scene3PlanetSaturnusGlow",
     .image = "Lagu2Velora/Scene3PlanetSaturnusGlow.png",
     .pos = {853, 610},
     .z = 3,
     .set = S3,
     .firstOpacity = 0},
    {.label = "Scene3PlanetUranusGlow",
     .image = "Lagu2Velora/Scene3PlanetUranusGlow.png",
     .pos = {871, 281},
     .z = 3,
     .set = S3,
     .firstOpacity = 0},
    {.label = "Scene3PlanetMars",
     .image = "Lagu2Velora/Scene3PlanetMars.png",
     .pos = {116, 528},
     .z = 3,
     .set = S3,
     .firstOpacity = 0},
    {.label = "Scene3PlanetSaturnus",
     .image = "Lagu2Velora/Scene3PlanetSaturnus.png",
     .pos = {853, 610},
     .z = 3,
     .set = S3,
     .firstOpacity = 0},
    {.label = "Scene3PlanetUranus",
     .image = "Lagu2Velora/Scene3PlanetUranus.png",
     .pos = {871, 281},
     .z = 3,
     .set = S3,
     .firstOpacity = 0},
    {.label = "Scene3PlanetUranusCincin",
     .image = "Lagu2Velora/Scene3PlanetUranusCincin.png",
     .pos = {868, 281},
     .z = 3,
     .set = S3,
     .firstOpacity = 0},
    {.label = "Scene3LirikA1",
     .image = "Lagu2Velora/Scene3LirikA1.png",
     .pos = {512, 705},
     .z = 3,
     .set = L,
     .firstOpacity = 0},
    {.label = "Scene3LirikA2",
     .image = "Lagu2Velora/Scene3LirikA2.png",
     .pos = {512, -705},
     .z = 3,
     .set = L,
     .firstOpacity = 0},
    {.label = "Scene3LirikB1",
     .image = "Lagu2Velora/Scene3LirikB1.png",
     .pos = {512, 705},
     .z = 3,
     .set = L,
     .firstOpacity = 0},
    {.label = "Scene3LirikB2",
     .image = "Lagu2Velora/Scene3LirikB2.png",
     .pos = {512, -705},
     .z = 3,
     .set = L,
     .firstOpacity = 0},
};
// build() compares each row's label with this, and as a string_view it compares characters rather
// than pointers. The text must equal a label in kStage: if that row is renamed and this is not, no
// twinkle is created and nothing is logged.
constexpr std::string_view kTwinklesAfter = "Scene2Langit2 (Scene 3)";
// The same z as the Scene 3 background and sky rows, so the field relies on being added after
// them; the Scene 3 clouds, planets and Tuvi stand above it at z 3.
constexpr int kTwinkleZ = 2;

// The lyric lines of each set, by label: line A plain, line A highlight, line B plain, line B highlight.
constexpr const char* kLyricLabels[3][4] = {
    {"Scene1LirikA1", "Scene1LirikA2", "Scene1LirikB1", "Scene1LirikB2"},
    {"Scene2LirikA1", "Scene2LirikA2", "Scene2LirikB1", "Scene2LirikB2"},
    {"Scene3LirikA1", "Scene3LirikA2", "Scene3LirikB1", "Scene3LirikB2"},
};
// Equal to the position of the plain lines' rows, so that a filling bar covers its plain line
// exactly. If those rows move, this has to move with them.
constexpr Vec2 kLyricPlace{512, 705};
// Not below the plain lines of sets 2 and 3, which have z 2 and 3. With set 3 the z is equal, and
// the bars follow because build() adds them after the last row.
constexpr int kLyricBarZ = 3;

// ----- the twinkle field -----
// Twinkle 21 has a place of its own in the field's gap between twinkles 17, 20 and 22 (left of the middle,
// below the top row), instead of the bottom-left corner of the screen.
constexpr Vec2 kTwinklePositions[SongStage::kTwinkles] = {
    {151, 660}, {207, 711}, {257, 612}, {314, 659}, {406, 728}, {461, 619}, {493, 660}, {514, 723}, {637, 710},
    {655, 588}, {671, 654}, {798, 711}, {782, 659}, {944, 712}, {968, 596}, {976, 446}, {675, 495}, {814, 403},
    {719, 507}, {543, 543}, {398, 500}, {312, 338}, {241, 441}, {219, 523}, {101, 397}, {40, 434},
};

// Loop A (odd twinkles) turns clockwise and pulses up first; loop B (even) the other way, in opposite phase.
eng::Act twinkleLoop(bool loopA) {
    using namespace eng;
    // Half a turn per one-second round, so after two rounds the twinkle is back at its first
    // angle.
    const float turn = loopA ? 180.0f : -180.0f;
    // The two half-second steps last exactly as long as the one-second turn beside them, so
    // neither waits for the other at the end of a round. At 0.5 s loop A stands at 1.5 and loop B
    // at 0; at 1 s they have changed places.
    const Act pulse = loopA ? seq(scaleTo(0.5, 1.5f), scaleTo(0.5, 0.0f)) : seq(scaleTo(0.5, 0.0f), scaleTo(0.5, 1.5f));
    // The loop has no end and the set switches do not stop it: they change opacity alone, so the
    // field goes on turning and pulsing while it is hidden.
    return forever(together(rotateBy(1, turn), pulse));
}

// ----- the set switches -----
constexpr const char* kScene2Shown[] = {
    "Scene2Background",
    "Scene2Awan #1",
    "Scene2Awan #2",
    "Scene2Awan #3",
    "Scene2Rumah",
    "Scene2TuviIdle",
    "Scene2BintangGlow",
    "Scene2Bintang",
    "Scene2Kelip #1",
    "Scene2Kelip #2",
    "Scene2Kelip #3",
    "Scene2Kelip #4",
    "Scene2Kelip #5",
    "Scene2Kelip #6",
    "Scene2Kelip #7",
    "Scene2LabaLaba",
    "Scene2Langit1 (Scene 2)",
    "Scene2Langit2 (Scene 2)",
    "Scene2Tupai #1",
    "Scene2Tupai #2",
    "Scene2Tupai #3",
    "Scene2Tupai #4",
    "Scene2Pohon1",
    "Scene2Pohon2",
};
// What opacity1 hides. Scene1KunangKunang #2 is not among them: it stays under the Scene 2 and 3 backgrounds.
constexpr const char* kScene1Hidden[] = {
    "Scene1Background",      "Scene1TuviTanganKanan",  "Scene1TuviTanganKiri",    "Scene1TuviKepala",
    "Scene1BintangGlow",     "Scene1Bintang",          "Scene1Bunga #1",          "Scene1Bunga #2",
    "Scene1Bunga #3",        "Scene1Bunga #4",         "Scene1Bunga #5",          "Scene1Bungklon #1",
    "Scene1Bungklon #2",     "Scene1BurungEkor",       "Scene1BurungBadan",       "Scene1BurungSayap",
    "Scene1KunangKunang #1", "Scene1KunangKunangGlow", "Scene1KunangKunangGlow3",
};
// Kept apart from kScene2Shown because opacity1 must not show these parts: the idle picture stands
// in for them until their own chains fade them in at 0.71 s. opacity2 hides them and opacity3
// brings them back to their start.
constexpr const char* kScene2FlyingTuvi[] = {"Scene2TuviKakiKanan", "Scene2TuviKakiKiri",   "Scene2TuviTanganKanan",
                                             "Scene2TuviBadan",     "Scene2TuviTanganKiri", "Scene2TuviKepala"};
// What opacity2 shows besides the twinkles (the planet glows wait for frame3_add).
constexpr const char* kScene3Shown[] = {
    "Scene3Background",        "Scene2Langit1 (Scene 3)",
    "Scene2Langit2 (Scene 3)", "Scene3AwanBelakang1",
    "Scene3AwanTengah",        "Scene3AwanBelakang2",
    "Scene3PlanetJupiter",     "Scene3AwanPojokKanan",
    "Scene3AwanPojokKiri",     "AwanDepan",
    "Scene3TuviTanganKiri",    "Scene3TuviKakiKanan",
    "Scene3TuviKakiKiri",      "Scene3TuviBadan",
    "Scene3TuviKepala",        "Scene3TuviTanganKanan",
    "Scene3BintangGlow",       "Scene3Bintang",
    "Scene3PlanetMars",        "Scene3PlanetSaturnus",
    "Scene3PlanetUranus",      "Scene3PlanetUranusCincin",
};
// What opacity3 shows: Scene 1 without the second Bungklon figure and the second firefly's glow.
constexpr const char* kScene1Shown[] = {
    "Scene1Background",      "Scene1TuviTanganKanan",  "Scene1TuviTanganKiri", "Scene1TuviKepala",  "Scene1BintangGlow",
    "Scene1Bintang",         "Scene1Bunga #1",         "Scene1Bunga #2",       "Scene1Bunga #3",    "Scene1Bunga #4",
    "Scene1Bunga #5",        "Scene1Bungklon #1",      "Scene1BurungEkor",     "Scene1BurungBadan", "Scene1BurungSayap",
    "Scene1KunangKunang #1", "Scene1KunangKunangGlow",
};
// The same eight elements that run the rising chains in Scene 3. An element that rises but is
// missing here would stay 1150 too high for the repeat, and the figure would come apart.
constexpr const char* kScene3Tuvi[] = {"Scene3TuviTanganKiri", "Scene3TuviKakiKanan", "Scene3TuviKakiKiri",
                                       "Scene3TuviBadan",      "Scene3TuviKepala",    "Scene3TuviTanganKanan",
                                       "Scene3BintangGlow",    "Scene3Bintang"};
// Listed apart from the flying parts because the pair covers a different distance: it dips by
// (-30, -30) before it joins the flight path.
constexpr const char* kScene2Star[] = {"Scene2BintangGlow", "Scene2Bintang"};
// Their rows start with firstVisible false. opacity1 fades them in during the first verse as well,
// but they remain unseen until opacity3 makes them visible, which leaves the first verse with one
// squirrel and the repeat with four.
constexpr const char* kLateSquirrels[] = {"Scene2Tupai #2", "Scene2Tupai #3", "Scene2Tupai #4"};

// Length of every fade in the three switches; sets that change places use the same time, so one
// goes as the other comes.
constexpr double kSwitchSeconds = 0.1;
// The returns of opacity3: back over the distance the characters' flights and rises covered.
constexpr double kReturnSeconds = 0.5;
// Undoes the flight path, which is (890, 290): the star pair runs the same path after a dip of
// (-30, -30) and ends (860, 260) from its start. A change to the path needs the same change here
// and in kScene2StarBack.
constexpr Vec2 kScene2FlightBack{-890, -290};
// The flight path less the dip: 890 - 30 = 860 and 290 - 30 = 260.
constexpr Vec2 kScene2StarBack{-860, -260};
// The 500 of AnimasiTuviNaik plus the 650 of AnimasiTuviNaik2; the bobs and arcs in those chains
// come in pairs that cancel, so they add nothing.
constexpr Vec2 kScene3RiseBack{0, -1150};
// The drop of 400 that ends the spider's chain in each Scene 2 verse.
constexpr Vec2 kSpiderBack{0, 400};
// The same place as in the row of Scene2TuviIdle; the two must be kept equal.
constexpr Vec2 kScene2IdlePlace{307, 285};

// Pictures an element is switched to during the song, and the particles' pictures: decoded with the stage.
constexpr const char* kPreloaded[] = {
    "gfx/Lagu2Velora/Scene1KunangKunangGlow2.png",
    "gfx/Lagu2Velora/Scene1KunangKunangGlow4.png",
    "gfx/Lagu2Velora/Scene1Bunga2.png",
    "gfx/Lagu2Velora/Scene1Bungklon2.png",
    "gfx/Lagu2Velora/Scene1Bungklon3.png",
    "gfx/Lagu2Velora/Scene1Bungklon4.png",
    "gfx/Lagu2Velora/Scene1BintangPartikel.png",
    "gfx/PartikelTitle.png",
    "gfx/crystal.png",
    "gfx/Star.png",
    "gfx/TextLagu2.png",
};

} // namespace

// ----- building and lookup -----

std::span<const StageRow> SongStage::rows() {
    // The array converts to a span that carries its length, and it has static storage, so the span
    // stays valid for the whole run of the program.
    return kStage;
}

// The count is part of the return type, so a caller cannot get a different number of places than
// build() uses. Too many entries in the table would not compile, but missing ones would be filled
// in silently with default positions.
std::span<const Vec2, SongStage::kTwinkles> SongStage::twinklePositions() {
    return std::span<const Vec2, kTwinkles>(kTwinklePositions);
}

// Creates the element of one row and registers it for lookup by label and by set. The layer takes
// over the sprite, and the pointers kept here are plain ones, good for as long as the layer holds
// it. firstOpacity and firstVisible are not applied here; statAwal does that.
eng::Sprite* SongStage::add(eng::Node& layer, const StageRow& row) {
    auto sprite = KelvoRes::createSprite(row.image);
    sprite->setPosition(row.pos);
    sprite->setAnchor(row.anchor);
    sprite->setScale(row.scale);
    sprite->setFlippedX(row.flippedX);
    sprite->setName(row.label);
    // The sprite is moved into the layer, so from here on the local pointer is empty and raw must
    // be used.
    eng::Sprite* raw = eng::addTo(layer, std::move(sprite), row.z);
    // On a duplicate label emplace keeps the first entry. The second element is still on the layer
    // and in m_members, but no lookup by label reaches it, so chains meant for it would run on the
    // first.
    if (!m_byLabel.emplace(row.label, raw).second) {
        ENG_LOG(Error, "SONG", "the stage has two elements labelled %s", row.label);
    }
    // Entries keep the order of adding, and elementsOf returns them in that order.
    m_members.emplace_back(row.set, raw);
    return raw;
}

// Fills the layer in a fixed order: pictures for later swaps, then the rows with the twinkle field
// in its place, then the lyric bars, which look up their lines by label and so need the rows to
// exist. It is meant to run once; a second run would find each label taken and log it as a
// duplicate.
void SongStage::build(eng::Node& layer) {
    for (const char* path : kPreloaded) {
        // Holding the texture pointer keeps the picture loaded, so a swap in the middle of the
        // song does not have to wait for decoding.
        m_preloaded.emplace(path, eng::engine().textures().get(path));
    }
    for (const StageRow& row : kStage) {
        add(layer, row);
        // Tested after the row itself has been added, so the 26 twinkles come directly after it
        // and before the next row.
        if (row.label == kTwinklesAfter) {
            for (int i = 0; i < kTwinkles; ++i) {
                // Labels count from 1 while the table counts from 0: index 20 is "twinkle 21".
                const std::string label = "twinkle " + std::to_string(i + 1);
                // The row borrows the characters of label, so the string has to live until add()
                // returns. These rows are not part of kStage, which is why statAwal treats the
                // twinkles in a loop of their own.
                const StageRow twinkle{.label = label.c_str(),
                                       .image = kTwinkleImage,
                                       .pos = kTwinklePositions[i],
                                       .z = kTwinkleZ,
                                       .set = StageSet::Scene3,
                                       .firstOpacity = 0};
                eng::Sprite* t = add(layer, twinkle);
                // Odd twinkles (index 0, 2, ...) run loop A from creation on.
                t->runAction(twinkleLoop(i % 2 == 0));
                // Kept as a list so that the switches can fade the field without looking up 26
                // labels.
                m_twinkles.push_back(t);
            }
        }
    }
    for (int set = 0; set < 3; ++set) {
        for (int line = 0; line < 2; ++line) {
            // Sets are numbered from 0 here, but callers of lyricLines number them from 1.
            LyricLine& l = m_lyrics[std::size_t(set)][std::size_t(line)];
            l.plain = &sprite(kLyricLabels[set][line * 2]);
            l.highlight = &sprite(kLyricLabels[set][line * 2 + 1]);
            // The bar draws the highlight picture itself (shared, not a copy), so a fade run on the highlight
            // line reaches what the bar shows.
            auto bar =
                eng::ProgressIndicator::create(std::static_pointer_cast<eng::Sprite>(l.highlight->shared_from_this()));
            bar->setType(eng::ProgressType::Bar);
            // The midpoint on the left edge and a change rate along x alone make the bar open from
            // left to right at full height, following the words as they are sung.
            bar->setMidpoint({0, 0});
            bar->setBarChangeRate({1, 0});
            // Empty at first, so that the plain line shows alone until its singing starts.
            bar->setPercentage(0);
            // The highlight's own row puts it at y = -705, out of sight below the screen; its
            // picture is seen through the bar, at the bar's position.
            bar->setPosition(kLyricPlace);
            // The first 12 characters drop the final digit of the plain label: "Scene1LirikA1"
            // gives "lyric bar Scene1LirikA". The cut relies on all the lyric labels having this
            // length.
            const std::string name = std::string("lyric bar ") + std::string(kLyricLabels[set][line * 2]).substr(0, 12);
            bar->setName(name);
            // The layer becomes the owner, as with the sprites, and l.bar is a plain pointer into
            // it.
            l.bar = eng::addTo(layer, std::move(bar), kLyricBarZ);
            m_bars.emplace(name, l.bar);
        }
    }
}

eng::Sprite& SongStage::sprite(std::string_view label) {
    if (auto it = m_byLabel.find(std::string(label)); it != m_byLabel.end()) {
        return *it->second;
    }
    ++m_unknownLabels;
    // The label is a string_view and need not end in a zero, so its length is passed along with
    // its characters.
    ENG_LOG(Error, "SONG", "no stage element is labelled \"%.*s\"", int(label.size()), label.data());
    // Created at the first unknown label and then shared by all later ones.
    if (!m_standIn) {
        m_standIn = eng::Sprite::createEmpty();
    }
    return *m_standIn;
}

eng::ProgressIndicator& SongStage::bar(std::string_view label) {
    if (auto it = m_bars.find(std::string(label)); it != m_bars.end()) {
        return *it->second;
    }
    ++m_unknownLabels;
    ENG_LOG(Error, "SONG", "no lyric bar is labelled \"%.*s\"", int(label.size()), label.data());
    if (!m_standInBar) {
        m_standInBar = eng::ProgressIndicator::create(eng::Sprite::createEmpty());
    }
    return *m_standInBar;
}

// Takes the set number as the song counts it, 1 to 3; anything else is logged and answered with
// set 1, so the index below stays in range. The result refers to the stage's own array, whose
// pointers are set by build().
const std::array<LyricLine, 2>& SongStage::lyricLines(int set) const {
    if (set < 1 || set > 3) {
        ENG_LOG(Error, "SONG", "there is no lyric set %d; using set 1", set);
        set = 1;
    }
    return m_lyrics[std::size_t(set - 1)];
}

// Collects the elements of one set in a new vector, empty if the set has none. The twinkles count
// as Scene 3 and the highlight lines as lyrics, but the lyric bars are not included, because they
// do not pass through add().
std::vector<eng::Sprite*> SongStage::elementsOf(StageSet set) const {
    std::vector<eng::Sprite*> out;
    for (const auto& [s, sprite] : m_members) {
        if (s == set) {
            out.push_back(sprite);
        }
    }
    return out;
}

// Changes an element's picture and nothing else about it. The path has to match an entry of
// kPreloaded character for character, "gfx/" included, to be served without loading.
void SongStage::swapImage(std::string_view label, const std::string& path) {
    eng::Sprite& s = sprite(label);
    if (auto it = m_preloaded.find(path); it != m_preloaded.end()) {
        s.setTexture(it->second);
        return;
    }
    ENG_LOG(Warning, "SONG", "%s was not loaded with the stage; loading it during the song", path.c_str());
    // The picture loaded here is not added to m_preloaded, so another swap to the same path comes
    // this way and warns again.
    s.setTexture(path);
}

// Hands out a texture held by the stage. Unlike swapImage it stores a picture it had to load late,
// so the warning and the loading happen once for each path.
eng::TexturePtr SongStage::preloaded(const std::string& path) {
    if (auto it = m_preloaded.find(path); it != m_preloaded.end()) {
        return it->second;
    }
    ENG_LOG(Warning, "SONG", "%s was not loaded with the stage; loading it during the song", path.c_str());
    // The lookup above found no entry, so the emplace inserts one, and the expression returns the
    // texture just stored.
    return m_preloaded.emplace(path, eng::engine().textures().get(path)).first->second;
}

// ----- statAwal and the switches -----

namespace {
// Starts one fade on each label, all at the same moment and for the same time. The elements' other
// chains run on beside it, which lets a section switch the sets and start its dance in the same
// call.
void fadeAll(Lagu2Velora& scene, std::span<const char* const> labels, bool in) {
    for (const char* label : labels) {
        // A new action is made for each element, so no two elements share one.
        scene.stage(label).runAction(in ? eng::fadeIn(kSwitchSeconds) : eng::fadeOut(kSwitchSeconds));
    }
}
// Moves by a distance, not to a place, so the parts of a figure keep their arrangement. It has to
// run once for each flight or rise it undoes: a second run would carry the parts past their start.
void moveAll(Lagu2Velora& scene, std::span<const char* const> labels, Vec2 delta) {
    for (const char* label : labels) {
        scene.stage(label).runAction(eng::moveBy(kReturnSeconds, delta));
    }
}
} // namespace

// Puts the opacity and visibility of the whole stage into the state before the song: Scene 1
// showing and the other sets transparent. It needs the elements that build() creates, and it
// leaves positions, pictures and running actions as they are.
void Lagu2Velora::statAwal() {
    for (const StageRow& row : kStage) {
        eng::Sprite& s = stage(row.label);
        s.setOpacity(row.firstOpacity);
        s.setVisible(row.firstVisible);
    }
    // The twinkles have no row in kStage, so the loop above does not reach them.
    for (eng::Sprite* t : m_stage.twinkles()) {
        t->setOpacity(0);
    }
}

// Scene 1 to Scene 2, at the start of the second verse and of its repeat. Scene 3 needs no fade
// here: it is transparent from statAwal the first time and from opacity3 the second.
void Lagu2Velora::opacity1() {
    fadeAll(*this, kScene2Shown, true);
    fadeAll(*this, kScene1Hidden, false);
}

// Scene 2 to Scene 3, at the start of the third verse and of its repeat. Scene 2 takes two lists
// because its flying parts were shown by their own chains and not by opacity1.
void Lagu2Velora::opacity2() {
    fadeAll(*this, kScene2Shown, false);
    fadeAll(*this, kScene2FlyingTuvi, false);
    fadeAll(*this, kScene3Shown, true);
    // The field belongs to Scene 3 but is not in kScene3Shown, so it is faded separately, here and
    // in opacity3.
    for (eng::Sprite* t : m_stage.twinkles()) {
        t->runAction(eng::fadeIn(kSwitchSeconds));
    }
}

// Scene 3 back to Scene 1 for the repeat of the first verse, and at the same time the reset of
// Scenes 2 and 3 for their own repeats. Their chains move by relative steps, so without the
// returns they would set off from where the first run ended. The moves take 0.5 s and the next
// section comes 9.72 s later, so all is in place in time.
void Lagu2Velora::opacity3() {
    fadeAll(*this, kScene1Shown, true);
    // The planet glows are not in this list and need no fade here, since frame3_add, which comes
    // later, is what shows them.
    fadeAll(*this, kScene3Shown, false);
    for (eng::Sprite* t : m_stage.twinkles()) {
        t->runAction(eng::fadeOut(kSwitchSeconds));
    }
    // Scene2TuviKepala, for example, starts at (318, 252), ends the flight at (1208, 542) and
    // returns to (318, 252).
    moveAll(*this, kScene2FlyingTuvi, kScene2FlightBack);
    // Set directly instead of moved: the picture faded out at the end of its hop, so the change
    // cannot be seen.
    stage("Scene2TuviIdle").setPosition(kScene2IdlePlace);
    // The star goes from (563, 339) to (1423, 599) in the verse, and this brings it back.
    moveAll(*this, kScene2Star, kScene2StarBack);
    // Scene3BintangGlow, for example, rises from y = -118 to 1032 and comes back to -118, below
    // the screen, ready to rise again.
    moveAll(*this, kScene3Tuvi, kScene3RiseBack);
    // A relative move undoes the drop without relying on the row's position, as the verse has
    // given the spider a new anchor since.
    stage("Scene2LabaLaba").runAction(eng::moveBy(kReturnSeconds, kSpiderBack));
    // Making them visible does not show them yet: opacity2 left their opacity at 0, and they
    // appear when opacity1 fades Scene 2 in for the repeat.
    for (const char* label : kLateSquirrels) {
        stage(label).setVisible(true);
    }
}
