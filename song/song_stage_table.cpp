// The sing-along's stage inventory and its twinkle field, as data: one row per element, in the order the elements
// are added to the layer (within one z-order, later rows draw on top). SongStage (song_stage.cpp) builds the stage
// from these tables; the set switches go by the set column.
//
// Columns: label, image, position (design units, of the anchor point), anchor, z-order, first opacity (after
// creation and statAwal), set, and where a row needs them: scale, flip in x, and Hidden for an element that
// statAwal hides until opacity3 shows it. An empty image is "Lagu2Velora/" + the label's picture name + ".png" (see
// SongStage::imageOf). The row numbers count the twinkle field as one row, between rows 65 and 67.
#include "song/song_stage.hpp"

namespace {

// Short names keep the set column narrow. A row's set cannot be read off its label or its z-order:
// Scene2Langit1 (Scene 3) belongs to S3, AwanDepan carries no scene in its label, and S2 spans z 0
// and 2 while S3 spans z 2 and 3. The twelve Lirik rows are labelled by scene but all carry L, so
// a switch of S1, S2 or S3 by this column does not pick them up. Only S1 rows start with a first
// opacity of 255, and three of those (17, 22 and 24) start at 0 like every other set.
constexpr StageSet R = StageSet::Results, S1 = StageSet::Scene1, S2 = StageSet::Scene2, S3 = StageSet::Scene3,
                   L = StageSet::Lyrics;
// Flip and shown sit side by side as plain bools, so these names are all that tells them apart in
// a row. Hidden is false because the last column says whether the element is shown. Columns fill
// from the left, so a row that needs Hidden must also spell out scale and flip, as row 54 does
// with 1, NoFlip, Hidden. Swapping the last two in row 56 would still compile, yet give flip false
// and shown true. Opacity is separate: rows 53 and 54 both start at 0, but only 54 is Hidden.
constexpr bool FlipX = true, NoFlip = false, Hidden = false;

// clang-format off
const StageRow kStage[] = {
//        label                       image                           position     anchor      z  opacity  set  scale, flip, shown
/*  1 */ {"resultsGlow1",             "SceneResult/Glow1.png",        {512, 384},  {0.5, 0.5}, 4, 0,       R,   1.3f},
/*  2 */ {"resultsGlow2",             "SceneResult/Glow2.png",        {512, 384},  {0.5, 0.5}, 4, 0,       R,   1.3f},
/*  3 */ {"resultsPanel",             "SceneResult/PanelSetting.png", {512, 384},  {0.5, 0.5}, 4, 0,       R,   0.75f},
/*  4 */ {"resultsTitle",             "Title.png",                    {512, 464},  {0.5, 0.5}, 4, 0,       R,   0.75f},
/*  5 */ {"Scene1Background",         "",                             {512, 384},  {0.5, 0.5}, 0, 255,     S1},
/*  6 */ {"Scene1TuviTanganKanan",    "",                             {374, 309},  {1, 0},     0, 255,     S1},
/*  7 */ {"Scene1TuviTanganKiri",     "",                             {404, 304},  {0, 0},     0, 255,     S1},
/*  8 */ {"Scene1TuviKepala",         "",                             {369, 347},  {0.5, 0},   0, 255,     S1},
/*  9 */ {"Scene1BintangGlow",        "",                             {1213, 415}, {0.5, 0.5}, 0, 255,     S1},
/* 10 */ {"Scene1Bintang",            "",                             {1213, 415}, {0.5, 0.5}, 0, 255,     S1},
/* 11 */ {"Scene1Bunga #1",           "",                             {254, 321},  {0.5, 0.5}, 0, 255,     S1},
/* 12 */ {"Scene1Bunga #2",           "",                             {297, 296},  {0.5, 0.5}, 0, 255,     S1},
/* 13 */ {"Scene1Bunga #3",           "",                             {327, 302},  {0.5, 0.5}, 0, 255,     S1},
/* 14 */ {"Scene1Bunga #4",           "",                             {388, 277},  {0.5, 0.5}, 0, 255,     S1},
/* 15 */ {"Scene1Bunga #5",           "",                             {463, 264},  {0.5, 0.5}, 0, 255,     S1},
/* 16 */ {"Scene1Bungklon #1",        "",                             {271, 643},  {0.5, 0.5}, 0, 255,     S1},
/* 17 */ {"Scene1Bungklon #2",        "",                             {271, 643},  {0.5, 0.5}, 0, 0,       S1},
/* 18 */ {"Scene1BurungEkor",         "",                             {67, 348},   {1, 1},     0, 255,     S1},
/* 19 */ {"Scene1BurungBadan",        "",                             {85, 382},   {0.5, 0.5}, 0, 255,     S1},
/* 20 */ {"Scene1BurungSayap",        "",                             {97, 390},   {1, 1},     0, 255,     S1},
/* 21 */ {"Scene1KunangKunang #1",    "",                             {960, 74},   {0.5, 0.5}, 0, 255,     S1},
/* 22 */ {"Scene1KunangKunangGlow",   "",                             {971, 55},   {0.5, 0.5}, 0, 0,       S1},
/* 23 */ {"Scene1KunangKunang #2",    "",                             {337, 84},   {0.5, 0.5}, 0, 255,     S1,  1, FlipX},
/* 24 */ {"Scene1KunangKunangGlow3",  "",                             {326, 65},   {0.5, 0.5}, 0, 0,       S1},
/* 25 */ {"Scene1LirikA1",            "",                             {512, 705},  {0.5, 0.5}, 0, 0,       L},
/* 26 */ {"Scene1LirikA2",            "",                             {512, -705}, {0.5, 0.5}, 0, 0,       L},
/* 27 */ {"Scene1LirikB1",            "",                             {512, 705},  {0.5, 0.5}, 0, 0,       L},
/* 28 */ {"Scene1LirikB2",            "",                             {512, -705}, {0.5, 0.5}, 0, 0,       L},
/* 29 */ {"Scene2Background",         "",                             {512, 384},  {0.5, 0.5}, 0, 0,       S2},
/* 30 */ {"Scene2Langit1 (Scene 2)",  "",                             {512, 549},  {0.5, 0.5}, 0, 0,       S2},
/* 31 */ {"Scene2Langit2 (Scene 2)",  "",                             {512, 337},  {0.5, 0.5}, 0, 0,       S2},
/* 32 */ {"Scene2Awan #1",            "",                             {439, 480},  {0.5, 0.5}, 0, 0,       S2},
/* 33 */ {"Scene2Awan #2",            "",                             {925, 322},  {0.5, 0.5}, 0, 0,       S2},
/* 34 */ {"Scene2Awan #3",            "",                             {759, 590},  {0.5, 0.5}, 0, 0,       S2},
/* 35 */ {"Scene2Kelip #1",           "",                             {156, 673},  {0.5, 0.5}, 0, 0,       S2},
/* 36 */ {"Scene2Kelip #2",           "",                             {435, 672},  {0.5, 0.5}, 0, 0,       S2},
/* 37 */ {"Scene2Kelip #3",           "",                             {418, 610},  {0.5, 0.5}, 0, 0,       S2},
/* 38 */ {"Scene2Kelip #4",           "",                             {521, 620},  {0.5, 0.5}, 0, 0,       S2},
/* 39 */ {"Scene2Kelip #5",           "",                             {638, 617},  {0.5, 0.5}, 0, 0,       S2},
/* 40 */ {"Scene2Kelip #6",           "",                             {842, 666},  {0.5, 0.5}, 0, 0,       S2},
/* 41 */ {"Scene2Kelip #7",           "",                             {973, 683},  {0.5, 0.5}, 0, 0,       S2},
/* 42 */ {"Scene2TuviKakiKanan",      "",                             {333, 222},  {1, 1},     0, 0,       S2},
/* 43 */ {"Scene2TuviKakiKiri",       "",                             {372, 206},  {1, 1},     0, 0,       S2},
/* 44 */ {"Scene2TuviTanganKanan",    "",                             {340, 264},  {1, 1},     0, 0,       S2},
/* 45 */ {"Scene2TuviBadan",          "",                             {342, 230},  {0.5, 0.5}, 0, 0,       S2},
/* 46 */ {"Scene2TuviTanganKiri",     "",                             {367, 245},  {0, 0},     0, 0,       S2},
/* 47 */ {"Scene2TuviKepala",         "",                             {318, 252},  {0.5, 0},   0, 0,       S2},
/* 48 */ {"Scene2TuviIdle",           "",                             {307, 285},  {0.5, 0.5}, 0, 0,       S2},
/* 49 */ {"Scene2BintangGlow",        "",                             {563, 339},  {0.5, 0.5}, 0, 0,       S2},
/* 50 */ {"Scene2Bintang",            "",                             {563, 339},  {0.5, 0.5}, 0, 0,       S2},
/* 51 */ {"Scene2Rumah",              "",                             {238, 317},  {0.5, 0.5}, 0, 0,       S2},
/* 52 */ {"Scene2LabaLaba",           "",                             {26, 483},   {0.5, 0.5}, 0, 0,       S2},
/* 53 */ {"Scene2Tupai #1",           "",                             {55, 120},   {0.5, 0.5}, 0, 0,       S2},
/* 54 */ {"Scene2Tupai #2",           "",                             {543, 55},   {0.5, 0.5}, 0, 0,       S2,  1, NoFlip, Hidden},
/* 55 */ {"Scene2Tupai #3",           "",                             {732, 160},  {0.5, 0.5}, 0, 0,       S2,  1, FlipX, Hidden},
/* 56 */ {"Scene2Tupai #4",           "",                             {927, 53},   {0.5, 0.5}, 0, 0,       S2,  1, FlipX, Hidden},
/* 57 */ {"Scene2Pohon1",             "",                             {81, 59},    {0.5, 0.5}, 2, 0,       S2},
/* 58 */ {"Scene2Pohon2",             "",                             {730, 78},   {0.5, 0.5}, 2, 0,       S2},
/* 59 */ {"Scene2LirikA1",            "",                             {512, 705},  {0.5, 0.5}, 2, 0,       L},
/* 60 */ {"Scene2LirikA2",            "",                             {512, -705}, {0.5, 0.5}, 2, 0,       L},
/* 61 */ {"Scene2LirikB1",            "",                             {512, 705},  {0.5, 0.5}, 2, 0,       L},
/* 62 */ {"Scene2LirikB2",            "",                             {512, -705}, {0.5, 0.5}, 2, 0,       L},
/* 63 */ {"Scene3Background",         "",                             {512, 384},  {0.5, 0.5}, 2, 0,       S3},
/* 64 */ {"Scene2Langit1 (Scene 3)",  "",                             {512, 549},  {0.5, 0.5}, 2, 0,       S3},
/* 65 */ {"Scene2Langit2 (Scene 3)",  "",                             {512, 337},  {0.5, 0.5}, 2, 0,       S3},
/* 66    twinkles 1 to 26, at z 2 in twinkle order: the twinkle field below */
/* 67 */ {"Scene3AwanBelakang1",      "",                             {828, 125},  {0.5, 0.5}, 3, 0,       S3},
/* 68 */ {"Scene3AwanBelakang2",      "",                             {333, 96},   {0.5, 0.5}, 3, 0,       S3},
/* 69 */ {"Scene3AwanTengah",         "",                             {537, 119},  {0.5, 0.5}, 3, 0,       S3},
/* 70 */ {"Scene3TuviTanganKiri",     "",                             {394, -149}, {0, 0},     3, 0,       S3},
/* 71 */ {"Scene3TuviKakiKanan",      "",                             {388, -186}, {1, 1},     3, 0,       S3},
/* 72 */ {"Scene3TuviKakiKiri",       "",                             {415, -185}, {1, 1},     3, 0,       S3},
/* 73 */ {"Scene3TuviBadan",          "",                             {384, -163}, {0.5, 0.5}, 3, 0,       S3},
/* 74 */ {"Scene3BintangGlow",        "",                             {595, -118}, {0.5, 0.5}, 3, 0,       S3},
/* 75 */ {"Scene3Bintang",            "",                             {595, -118}, {0.5, 0.5}, 3, 0,       S3},
/* 76 */ {"Scene3TuviKepala",         "",                             {398, -133}, {0.5, 0},   3, 0,       S3},
/* 77 */ {"Scene3TuviTanganKanan",    "",                             {340, -160}, {0, 0},     3, 0,       S3},
/* 78 */ {"Scene3PlanetJupiterGlow",  "",                             {173, 221},  {0.5, 0.5}, 3, 0,       S3},
/* 79 */ {"Scene3PlanetJupiter",      "",                             {173, 221},  {0.5, 0.5}, 3, 0,       S3},
/* 80 */ {"Scene3AwanPojokKanan",     "",                             {200, 98},   {0.5, 0.5}, 3, 0,       S3},
/* 81 */ {"Scene3AwanPojokKiri",      "",                             {867, 104},  {0.5, 0.5}, 3, 0,       S3},
/* 82 */ {"AwanDepan",                "",                             {602, 63},   {0.5, 0.5}, 3, 0,       S3},
/* 83 */ {"Scene3PlanetMarsGlow",     "",                             {116, 528},  {0.5, 0.5}, 3, 0,       S3},
/* 84 */ {"Scene3PlanetSaturnusGlow", "",                             {853, 610},  {0.5, 0.5}, 3, 0,       S3},
/* 85 */ {"Scene3PlanetUranusGlow",   "",                             {871, 281},  {0.5, 0.5}, 3, 0,       S3},
/* 86 */ {"Scene3PlanetMars",         "",                             {116, 528},  {0.5, 0.5}, 3, 0,       S3},
/* 87 */ {"Scene3PlanetSaturnus",     "",                             {853, 610},  {0.5, 0.5}, 3, 0,       S3},
/* 88 */ {"Scene3PlanetUranus",       "",                             {871, 281},  {0.5, 0.5}, 3, 0,       S3},
/* 89 */ {"Scene3PlanetUranusCincin", "",                             {868, 281},  {0.5, 0.5}, 3, 0,       S3},
/* 90 */ {"Scene3LirikA1",            "",                             {512, 705},  {0.5, 0.5}, 3, 0,       L},
/* 91 */ {"Scene3LirikA2",            "",                             {512, -705}, {0.5, 0.5}, 3, 0,       L},
/* 92 */ {"Scene3LirikB1",            "",                             {512, 705},  {0.5, 0.5}, 3, 0,       L},
/* 93 */ {"Scene3LirikB2",            "",                             {512, -705}, {0.5, 0.5}, 3, 0,       L},
};

// Where the twinkles stand, in twinkle order; the odd ones run loop A, the even ones loop B. Twinkle 21 has a place
// of its own in the field's gap between twinkles 17, 20 and 22 (left of the middle, below the top row), instead of
// the bottom-left corner of the screen.
constexpr eng::Vec2 kTwinklePositions[SongStage::kTwinkles] = {
    {151, 660}, {207, 711}, {257, 612}, {314, 659}, {406, 728}, {461, 619}, {493, 660}, {514, 723}, {637, 710},
    {655, 588}, {671, 654}, {798, 711}, {782, 659}, {944, 712}, {968, 596}, {976, 446}, {675, 495}, {814, 403},
    {719, 507}, {543, 543}, {398, 500}, {312, 338}, {241, 441}, {219, 523}, {101, 397}, {40, 434},
};
// clang-format on

} // namespace

// Hands out the table itself, not a copy: the elements are const and live as long as the program,
// so a caller may keep the view but cannot change a row through it. The order is part of the
// contract. Rows that share a z-order are layered by their place here, so sorting or regrouping
// them changes the picture; BintangGlow, for example, comes just before Bintang at the same
// position in all three scenes and so lies behind it. The twinkles are not among these rows and
// have to be added from twinklePositions().
std::span<const StageRow> SongStage::rows() {
    // The span takes its length from the array, so an added row is counted without further edits.
    // That length is 92, not 93, because number 66 stands for the twinkle field and has no entry.
    // Row n is therefore at index n - 1 up to row 65 (index 64) and at n - 2 from row 67 (index
    // 65) to row 93 (index 91). The field's place in the order falls between indices 64 and 65:
    // the twinkles share z 2 with the Scene 3 background and sky of rows 63 to 65, which would
    // cover them if added later.
    return kStage;
}

// Gives one position per twinkle, in the same design units as the rows. Twinkles are numbered from
// 1 and the span from 0, so the parity flips: index 0 is twinkle 1, which runs loop A, and index
// 20 is twinkle 21 at {398, 500}, also loop A, while odd indices run loop B. Inserting a position
// in the middle would move every later twinkle to the other loop. Nothing but positions is held
// here, so the z-order 2 noted at row 66 has to be applied by whoever adds the twinkles.
std::span<const eng::Vec2, SongStage::kTwinkles> SongStage::twinklePositions() {
    // The array and the span both take their size from kTwinkles, and a fixed-size span accepts
    // only an array of exactly that length, so a mismatch between them stops the build. The count
    // of listed positions is checked on one side only. With 26 entries, lowering kTwinkles is a
    // compile error, but raising it to 27 compiles and leaves the last element as an
    // empty-initialised Vec2, so a new twinkle needs its position added along with the count. As
    // in rows(), the view points at static data and stays valid for the whole run.
    return std::span<const eng::Vec2, kTwinkles>(kTwinklePositions);
}
