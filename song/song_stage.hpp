// The sing-along's stage: every picture of its three sets, the twelve lyric lines with their six wipe bars, the
// field of twenty-six twinkles and the results overlay. All of it is made once, when the scene is created, in the
// order of the inventory table (song_stage_table.cpp, one row per element); afterwards the sets take turns by fading
// (Lagu2Velora's statAwal and opacity1 to opacity3), and no picture is loaded while the song plays.
//
// Labels: an element is found by the label of its row: the picture's own name ("Scene1Bintang"), numbered where
// one picture is used several times ("Scene1Bunga #3"), with the set in brackets where the same picture appears in
// two sets ("Scene2Langit1 (Scene 3)"), "twinkle 1" to "twinkle 26", and "lyric bar Scene2LirikA" for the bars.
// An unknown label is a fault in a choreography table: it logs one error naming the label and hands back a
// stand-in that is not on the stage, so the chain runs harmlessly out of sight; unknownLabels() counts these so
// that tests fail on them.
#pragma once

#include "engine/math.hpp"
#include "engine/progress.hpp"
#include "engine/sprite.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Which part of the scene a row belongs to; the set switches and the first state go by it.
enum class StageSet : std::uint8_t { Results, Scene1, Scene2, Scene3, Lyrics };

// One element of the stage, in the order it is added to the layer (within one z-order later rows draw on top).
// The fields stand in the order of the table's columns.
struct StageRow {
    const char* label = "";
    // Under "gfx/", through KelvoRes::createSprite. Empty: "Lagu2Velora/" + the label's picture name + ".png"
    // (imageOf).
    const char* image = "";
    eng::Vec2 pos; // design units, of the anchor point
    eng::Vec2 anchor{0.5f, 0.5f};
    int z = 0;
    std::uint8_t firstOpacity = 255; // after creation and statAwal
    StageSet set = StageSet::Scene1;
    float scale = 1;
    bool flippedX = false;
    bool firstVisible = true; // false: hidden by statAwal until opacity3 shows it
};

// The three sets' lyric lines: line A and line B of each, plain and highlight.
struct LyricLine {
    eng::Sprite* plain = nullptr;
    eng::Sprite* highlight = nullptr; // out of sight at (512, -705); the bar draws it
    eng::ProgressIndicator* bar = nullptr;
};

class SongStage {
public:
    static constexpr int kTwinkles = 26;

    // The inventory, in adding order, without the twinkles and the lyric bars (which have tables of their own).
    static std::span<const StageRow> rows();
    // Where the twinkles stand, in twinkle order.
    static std::span<const eng::Vec2, kTwinkles> twinklePositions();
    // The row's picture under "gfx/": its image, or for an empty image "Lagu2Velora/" + the label's picture name
    // (the label without its " #n" number or its " (Scene n)" set) + ".png".
    static std::string imageOf(const StageRow& row);

    // Makes every element on `layer` in inventory order, the twinkle field (with its endless loops) at its row's
    // place and the six lyric bars after the Scene 3 lyric lines. Pictures get the first state of their row.
    void build(eng::Node& layer);

    // The element with this label (see the header comment for unknown labels).
    eng::Sprite& sprite(std::string_view label);
    // The lyric bar "lyric bar " + set's line name ("Scene1LirikA"); unknown: an error and a detached stand-in.
    eng::ProgressIndicator& bar(std::string_view label);
    // Lines of a set (1..3): [0] line A, [1] line B.
    const std::array<LyricLine, 2>& lyricLines(int set) const;
    // Twinkles 1..26 in order.
    std::span<eng::Sprite* const> twinkles() const { return m_twinkles; }
    // Every element of one set (the twinkles belong to Scene 3), in inventory order.
    std::vector<eng::Sprite*> elementsOf(StageSet set) const;

    // Pictures an element may be switched to during the song are decoded with the stage, so that the switch only
    // points the sprite at a texture already in memory. A picture outside that list is loaded at once with a
    // warning (it is a fault in a choreography table, not a crash).
    void swapImage(std::string_view label, const std::string& path);
    // Textures made at creation and kept for the scene's life: the swap pictures and the particle pictures.
    eng::TexturePtr preloaded(const std::string& path);

    int unknownLabels() const { return m_unknownLabels; }

private:
    eng::Sprite* add(eng::Node& layer, const StageRow& row);

    std::unordered_map<std::string, eng::Sprite*> m_byLabel;
    std::unordered_map<std::string, eng::ProgressIndicator*> m_bars;
    std::unordered_map<std::string, eng::TexturePtr> m_preloaded;
    std::array<std::array<LyricLine, 2>, 3> m_lyrics{};
    std::vector<eng::Sprite*> m_twinkles;
    std::vector<std::pair<StageSet, eng::Sprite*>> m_members;
    eng::SpritePtr m_standIn;
    eng::ProgressPtr m_standInBar;
    int m_unknownLabels = 0;
};
