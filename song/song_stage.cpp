// The sing-along's stage: building it from the inventory table (song_stage_table.cpp), the twinkle field with its
// loops, the lyric bars, lookup by label and the pictures decoded with the stage.
//
// Sections: the layout beside the table; the twinkle loops; the pictures decoded with the stage; building;
// lookup; picture swaps.
#include "song/song_stage.hpp"

#include "engine/actions.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "framework/kelvo_res.hpp"

#include <algorithm>
#include <string>

using eng::Vec2;

namespace {

// ----- the layout beside the table -----
constexpr const char* kDerivedImageFolder = "Lagu2Velora/";
constexpr const char* kTwinkleImage = "Lagu2Velora/Scene2Kelip.png";
// The twinkle field stands after this row (row 66 of the inventory); the six lyric bars come after the last row.
constexpr std::string_view kTwinklesAfter = "Scene2Langit2 (Scene 3)";
constexpr int kTwinkleZ = 2;

// The lyric lines of each set, by label: line A plain, line A highlight, line B plain, line B highlight.
constexpr const char* kLyricLabels[3][4] = {
    {"Scene1LirikA1", "Scene1LirikA2", "Scene1LirikB1", "Scene1LirikB2"},
    {"Scene2LirikA1", "Scene2LirikA2", "Scene2LirikB1", "Scene2LirikB2"},
    {"Scene3LirikA1", "Scene3LirikA2", "Scene3LirikB1", "Scene3LirikB2"},
};
constexpr Vec2 kLyricPlace{512, 705};
constexpr int kLyricBarZ = 3;

// ----- the twinkle loops -----
// Loop A (odd twinkles) turns clockwise and pulses up first; loop B (even) the other way, in opposite phase.
eng::Act twinkleLoop(bool loopA) {
    using namespace eng;
    const float turn = loopA ? 180.0f : -180.0f;
    const Act pulse = loopA ? seq(scaleTo(0.5, 1.5f), scaleTo(0.5, 0.0f)) : seq(scaleTo(0.5, 0.0f), scaleTo(0.5, 1.5f));
    return forever(together(rotateBy(1, turn), pulse));
}

// ----- the pictures decoded with the stage -----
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

// ----- building -----

std::string SongStage::imageOf(const StageRow& row) {
    if (row.image[0] != '\0') {
        return row.image;
    }
    // "Scene1Bunga #3" and "Scene2Langit1 (Scene 3)" show "Scene1Bunga" and "Scene2Langit1".
    const std::string_view label = row.label;
    const std::string_view picture = label.substr(0, std::min(label.find(" #"), label.find(" (")));
    return std::string(kDerivedImageFolder).append(picture).append(".png");
}

eng::Sprite* SongStage::add(eng::Node& layer, const StageRow& row) {
    auto sprite = KelvoRes::createSprite(imageOf(row));
    sprite->setPosition(row.pos);
    sprite->setAnchor(row.anchor);
    sprite->setScale(row.scale);
    sprite->setFlippedX(row.flippedX);
    sprite->setName(row.label);
    eng::Sprite* raw = eng::addTo(layer, std::move(sprite), row.z);
    if (!m_byLabel.emplace(row.label, raw).second) {
        ENG_LOG(Error, "SONG", "the stage has two elements labelled %s", row.label);
    }
    m_members.emplace_back(row.set, raw);
    return raw;
}

void SongStage::build(eng::Node& layer) {
    for (const char* path : kPreloaded) {
        m_preloaded.emplace(path, eng::engine().textures().get(path));
    }
    for (const StageRow& row : rows()) {
        add(layer, row);
        if (row.label == kTwinklesAfter) {
            for (int i = 0; i < kTwinkles; ++i) {
                const std::string label = "twinkle " + std::to_string(i + 1);
                const StageRow twinkle{.label = label.c_str(),
                                       .image = kTwinkleImage,
                                       .pos = twinklePositions()[std::size_t(i)],
                                       .z = kTwinkleZ,
                                       .firstOpacity = 0,
                                       .set = StageSet::Scene3};
                eng::Sprite* t = add(layer, twinkle);
                // Odd twinkles (index 0, 2, ...) run loop A from creation on.
                t->runAction(twinkleLoop(i % 2 == 0));
                m_twinkles.push_back(t);
            }
        }
    }
    if (m_twinkles.empty()) {
        ENG_LOG(Error, "SONG", "the stage has no row %.*s to stand the twinkle field after; the field is missing",
                int(kTwinklesAfter.size()), kTwinklesAfter.data());
    }
    for (int set = 0; set < 3; ++set) {
        for (int line = 0; line < 2; ++line) {
            LyricLine& l = m_lyrics[std::size_t(set)][std::size_t(line)];
            l.plain = &sprite(kLyricLabels[set][line * 2]);
            l.highlight = &sprite(kLyricLabels[set][line * 2 + 1]);
            // The bar draws the highlight picture itself (shared, not a copy), so a fade run on the highlight
            // line reaches what the bar shows.
            auto bar =
                eng::ProgressIndicator::create(std::static_pointer_cast<eng::Sprite>(l.highlight->shared_from_this()));
            bar->setType(eng::ProgressType::Bar);
            bar->setMidpoint({0, 0});
            bar->setBarChangeRate({1, 0});
            bar->setPercentage(0);
            bar->setPosition(kLyricPlace);
            const std::string name = std::string("lyric bar ") + std::string(kLyricLabels[set][line * 2]).substr(0, 12);
            bar->setName(name);
            l.bar = eng::addTo(layer, std::move(bar), kLyricBarZ);
            m_bars.emplace(name, l.bar);
        }
    }
}

// ----- lookup -----

eng::Sprite& SongStage::sprite(std::string_view label) {
    if (auto it = m_byLabel.find(std::string(label)); it != m_byLabel.end()) {
        return *it->second;
    }
    ++m_unknownLabels;
    ENG_LOG(Error, "SONG", "no stage element is labelled \"%.*s\"", int(label.size()), label.data());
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

const std::array<LyricLine, 2>& SongStage::lyricLines(int set) const {
    if (set < 1 || set > 3) {
        ENG_LOG(Error, "SONG", "there is no lyric set %d; using set 1", set);
        set = 1;
    }
    return m_lyrics[std::size_t(set - 1)];
}

std::vector<eng::Sprite*> SongStage::elementsOf(StageSet set) const {
    std::vector<eng::Sprite*> out;
    for (const auto& [s, sprite] : m_members) {
        if (s == set) {
            out.push_back(sprite);
        }
    }
    return out;
}

// ----- picture swaps -----

void SongStage::swapImage(std::string_view label, const std::string& path) {
    eng::Sprite& s = sprite(label);
    if (auto it = m_preloaded.find(path); it != m_preloaded.end()) {
        s.setTexture(it->second);
        return;
    }
    ENG_LOG(Warning, "SONG", "%s was not loaded with the stage; loading it during the song", path.c_str());
    s.setTexture(path);
}

eng::TexturePtr SongStage::preloaded(const std::string& path) {
    if (auto it = m_preloaded.find(path); it != m_preloaded.end()) {
        return it->second;
    }
    ENG_LOG(Warning, "SONG", "%s was not loaded with the stage; loading it during the song", path.c_str());
    return m_preloaded.emplace(path, eng::engine().textures().get(path)).first->second;
}
