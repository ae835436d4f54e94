// The sing-along scene: creation, the master sequence, the lyric lines, the first state and the set switches, the
// sparkle trail, the results overlay and the way out.
//
// Sections: closing table; creation; opening and master sequence; lyric lines; statAwal and the set switches;
// sparkle trail; results; way out; helpers for the sections.
#include "song/lagu2velora.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "framework/kelvo_audio.hpp"

using eng::Act;
using eng::Vec2;

namespace {

// ----- closing table -----
// Both ways out fade through black for 0.35 s.
constexpr double kClosingFadeSeconds = 0.35;
const ClosingRow kClosing[] = {
    {.target = Lagu2Velora::kHome, .next = "SceneMenu", .fadeSeconds = kClosingFadeSeconds},
    {.target = Lagu2Velora::kReplay, .next = "Lagu2Velora", .fadeSeconds = kClosingFadeSeconds},
};

constexpr const char* kTitleSound = "sfx/title";

constexpr Vec2 kHomePlace{65, 705};
constexpr Vec2 kHomeEntryStart{-80, 850}, kHomeEntryEnd{70, 700};
constexpr Vec2 kReplayPlace{512, 275};
constexpr int kMenuZ = 4;
constexpr int kTouchTrailZ = 10;
constexpr float kTrailSparklesPerSecond = 15;

// ----- master sequence: each row waits, then calls its section -----
struct TimelineRow {
    double waitBefore; // seconds after the previous row's call
    void (Lagu2Velora::*section)();
};
const TimelineRow kMasterSequence[] = {
    {0.00, &Lagu2Velora::PartikelOpening}, //   0.00
    {3.75, &Lagu2Velora::frameIntro},      //   3.75 the song starts
    {15.00, &Lagu2Velora::frame1},         //  18.75
    {9.72, &Lagu2Velora::frame2},          //  28.47
    {9.78, &Lagu2Velora::frame3},          //  38.25
    {10.00, &Lagu2Velora::frameTengah},    //  48.25
    {10.00, &Lagu2Velora::frame1_add},     //  58.25
    {9.72, &Lagu2Velora::frame2_add},      //  67.97
    {9.78, &Lagu2Velora::frame3_add},      //  77.75
    {10.00, &Lagu2Velora::frameEnd},       //  87.75
    {16.00, &Lagu2Velora::vfinish},        // 103.75
};

// ----- lyric lines: a plain line and its bar share the visibility chain; the bar also runs the wipe -----
struct LyricSteps {
    Act lineA, wipeA, lineB, wipeB;
};
LyricSteps lyricSteps(int set) {
    using namespace eng;
    switch (set) {
    case 2:
        return {seq(fadeIn(0), wait(4.5), fadeOut(0.3)), seq(wait(0), progressTo(4.5, 100)),
                seq(wait(4.8), fadeIn(0), wait(4.8), fadeOut(0.3)), seq(wait(4.8), progressTo(4.2, 100))};
    case 3:
        return {seq(fadeIn(0), wait(4.7), fadeOut(0.3)), progressTo(4.5, 100),
                seq(wait(5), fadeIn(0), wait(4.8), fadeOut(0.3)), seq(wait(5), progressTo(4.5, 100))};
    default:
        return {seq(fadeIn(0), wait(4.3), fadeOut(0.2)), progressTo(4.1, 100),
                seq(wait(4.7), fadeIn(0), wait(4.7), fadeOut(0.3)),
                seq(wait(4.7), progressTo(2.9, 55), progressTo(1.4, 100))};
    }
}

// ----- results overlay -----
constexpr Vec2 kPanelStart{712, 384}, kTitleStart{512, 544};
constexpr Vec2 kHomeResultsStart{352, 275}, kReplayResultsStart{532, 275};

// ----- the set switches: what each one fades, and the returns of opacity3 -----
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
constexpr const char* kScene3Tuvi[] = {"Scene3TuviTanganKiri", "Scene3TuviKakiKanan", "Scene3TuviKakiKiri",
                                       "Scene3TuviBadan",      "Scene3TuviKepala",    "Scene3TuviTanganKanan",
                                       "Scene3BintangGlow",    "Scene3Bintang"};
constexpr const char* kScene2Star[] = {"Scene2BintangGlow", "Scene2Bintang"};
constexpr const char* kLateSquirrels[] = {"Scene2Tupai #2", "Scene2Tupai #3", "Scene2Tupai #4"};

constexpr double kSwitchSeconds = 0.1;
// The returns of opacity3: back over the distance the characters' flights and rises covered.
constexpr double kReturnSeconds = 0.5;
constexpr Vec2 kScene2FlightBack{-890, -290};
constexpr Vec2 kScene2StarBack{-860, -260};
constexpr Vec2 kScene3RiseBack{0, -1150};
constexpr Vec2 kSpiderBack{0, 400};
constexpr Vec2 kScene2IdlePlace{307, 285};

void fadeAll(Lagu2Velora& scene, std::span<const char* const> labels, bool in) {
    for (const char* label : labels) {
        scene.stage(label).runAction(in ? eng::fadeIn(kSwitchSeconds) : eng::fadeOut(kSwitchSeconds));
    }
}
void moveAll(Lagu2Velora& scene, std::span<const char* const> labels, Vec2 delta) {
    for (const char* label : labels) {
        scene.stage(label).runAction(eng::moveBy(kReturnSeconds, delta));
    }
}

} // namespace

std::span<const ClosingRow> Lagu2Velora::closingTable() const {
    return kClosing;
}

// ----- creation -----

// SceneBase::init runs the creation: analytics, resetState, createPictures, createButtons (the menu joins at z 4),
// createOverlays, the listeners, playOpening, then the pictures of the menu and of a replay are decoded ahead.

void Lagu2Velora::resetState() {
    bungklonStep = 1;
    m_createdAt = eng::engine().director().time();
}

void Lagu2Velora::createPictures() {
    // The twinkle field, the lyric lines and bars, the three sets and the results overlay, in adding order, then
    // their first state. statAwal only sets opacities and visibility, which nothing in playOpening reads, so it
    // may come before the opening.
    m_stage.build(*this);
    statAwal();
}

void Lagu2Velora::createButtons() {
    m_homeButton = addButton({"ButtonHome1.png", "ButtonHome2.png", kHomePlace, &Lagu2Velora::ButtonHomeCallback});
    m_replayButton = addButton({"DialogResults/ButtonReplay1.png", "DialogResults/ButtonReplay2.png", kReplayPlace,
                                &Lagu2Velora::ButtonReplayCallback});
    m_replayButton->setOpacity(0);
    m_replayButton->setEnabled(false);
}

// Above the results overlay, which is at the same z-order but added before.
int Lagu2Velora::menuZOrder() const {
    return kMenuZ;
}

void Lagu2Velora::createOverlays() {
    createTouchTrail();
}

void Lagu2Velora::createTouchTrail() {
    eng::ParticleSettings s = eng::flowerPreset();
    s.startSpin = 180;
    s.emissionRate = 0;
    s.gravity = {-10, -50};
    s.speed = 60;
    s.radialAccel = -20;
    s.blend = eng::BlendMode::Additive;
    auto trail = eng::ParticleSystem::create(s);
    trail->setTexture(m_stage.preloaded("gfx/Star.png"));
    trail->setName("touchTrail");
    m_touchTrail = eng::addTo(*this, std::move(trail), kTouchTrailZ);
}

// ----- opening and master sequence -----

void Lagu2Velora::playOpening() {
    m_freeze = true;
    KelvoAudio::stopBackgroundMusic();
    KelvoAudio::playEffect(kTitleSound);

    m_homeButton->setPosition(kHomeEntryStart);
    m_homeButton->runAction(eng::seq(eng::wait(0.5), eng::backOut(eng::moveTo(0.5, kHomeEntryEnd))));

    startMasterSequence();
    startScene2AmbientLoops();
}

void Lagu2Velora::startMasterSequence() {
    // One sequence of waits and calls: each wait hands its leftover time to the next step, so the sections fall
    // on their marks to the frame however long the song runs.
    std::vector<Act> steps;
    for (const TimelineRow& row : kMasterSequence) {
        steps.push_back(eng::wait(row.waitBefore));
        steps.push_back(callOp(row.section));
    }
    runAction(eng::seq(std::move(steps)));
}

// ----- lyric lines -----

void Lagu2Velora::startLyricLines(int set) {
    const std::array<LyricLine, 2>& lines = m_stage.lyricLines(set);
    LyricSteps steps = lyricSteps(set);
    const Act* visibility[2] = {&steps.lineA, &steps.lineB};
    const Act* wipes[2] = {&steps.wipeA, &steps.wipeB};
    for (std::size_t i = 0; i < 2; ++i) {
        const LyricLine& line = lines[i];
        line.bar->setPercentage(0);
        line.plain->runAction(*visibility[i]);
        line.bar->runAction(*visibility[i]);
        // The bar shows its highlight picture with the picture's own opacity too, so it follows the same chain.
        line.highlight->runAction(*visibility[i]);
        line.bar->runAction(*wipes[i]);
    }
}

// ----- statAwal and the set switches -----

void Lagu2Velora::statAwal() {
    for (const StageRow& row : SongStage::rows()) {
        eng::Sprite& s = stage(row.label);
        s.setOpacity(row.firstOpacity);
        s.setVisible(row.firstVisible);
    }
    for (eng::Sprite* t : m_stage.twinkles()) {
        t->setOpacity(0);
    }
}

void Lagu2Velora::opacity1() {
    fadeAll(*this, kScene2Shown, true);
    fadeAll(*this, kScene1Hidden, false);
}

void Lagu2Velora::opacity2() {
    fadeAll(*this, kScene2Shown, false);
    fadeAll(*this, kScene2FlyingTuvi, false);
    fadeAll(*this, kScene3Shown, true);
    for (eng::Sprite* t : m_stage.twinkles()) {
        t->runAction(eng::fadeIn(kSwitchSeconds));
    }
}

void Lagu2Velora::opacity3() {
    fadeAll(*this, kScene1Shown, true);
    fadeAll(*this, kScene3Shown, false);
    for (eng::Sprite* t : m_stage.twinkles()) {
        t->runAction(eng::fadeOut(kSwitchSeconds));
    }
    moveAll(*this, kScene2FlyingTuvi, kScene2FlightBack);
    stage("Scene2TuviIdle").setPosition(kScene2IdlePlace);
    moveAll(*this, kScene2Star, kScene2StarBack);
    moveAll(*this, kScene3Tuvi, kScene3RiseBack);
    stage("Scene2LabaLaba").runAction(eng::moveBy(kReturnSeconds, kSpiderBack));
    for (const char* label : kLateSquirrels) {
        stage(label).setVisible(true);
    }
}

// ----- sparkle trail -----

bool Lagu2Velora::onTouchBegan(const eng::Touch& touch) {
    m_touchTrail->setPosition(touch.location);
    m_touchTrail->setEmissionRate(kTrailSparklesPerSecond);
    return true;
}

void Lagu2Velora::onTouchMoved(const eng::Touch& touch) {
    m_touchTrail->setPosition(touch.location);
}

void Lagu2Velora::onTouchEnded(const eng::Touch& /*touch*/) {
    m_touchTrail->setEmissionRate(0);
}

// A touch taken away (the host pausing with a finger down, the frame loop stopping) ends like a lift; otherwise
// the trail would go on emitting for the rest of the scene.
void Lagu2Velora::onTouchCancelled(const eng::Touch& /*touch*/) {
    m_touchTrail->setEmissionRate(0);
}

// ----- results -----

void Lagu2Velora::vfinish() {
    using namespace eng;
    KelvoAudio::stopBackgroundMusic();
    KelvoAudio::stopAllEffects();
    stopAllActions();
    KelvoAudio::playMainTheme();
    for (Sprite* t : m_stage.twinkles()) {
        t->stopAllActions();
    }

    Sprite& panel = stage("resultsPanel");
    Sprite& title = stage("resultsTitle");
    panel.setPosition(kPanelStart);
    title.setPosition(kTitleStart);
    m_homeButton->setOpacity(0);
    m_homeButton->setPosition(kHomeResultsStart);
    m_replayButton->setPosition(kReplayResultsStart);

    panel.runAction(together(sineInOut(moveBy(0.4, {-200, 0})), fadeIn(0.4)));
    title.runAction(
        seq(wait(0.2), scaleTo(0, 0.3f),
            together(fadeIn(0.7), together(backOut(jumpBy(0.7, {0, -80}, 80, 1)), backOut(scaleTo(0.7, 0.75f))))));
    m_homeButton->runAction(seq(wait(0.4), together(backOut(moveBy(0.5, {70, 0})), fadeIn(0.5))));
    m_replayButton->runAction(seq(wait(0.6), together(backOut(moveBy(0.5, {70, 0})), fadeIn(0.5)),
                                  callOp(&Lagu2Velora::AnimasiRepeatResult)));
}

void Lagu2Velora::AnimasiRepeatResult() {
    using namespace eng;
    m_replayButton->setEnabled(true);
    Sprite& glow1 = stage("resultsGlow1");
    Sprite& glow2 = stage("resultsGlow2");
    glow1.setOpacity(255);
    glow2.setOpacity(255);
    glow1.runAction(forever(rotateBy(2, 180)));
    glow2.runAction(forever(rotateBy(2, -180)));
    const Act breathe = forever(seq(scaleTo(1, 0.75f, 0.8f), scaleTo(1, 0.8f, 0.75f)));
    run({"resultsPanel", "resultsTitle"}, breathe);
    m_homeButton->runAction(forever(seq(moveBy(1, {-15, 0}), moveBy(1, {15, 0}))));
    m_replayButton->runAction(forever(seq(moveBy(1, {15, 0}), moveBy(1, {-15, 0}))));
}

// ----- way out -----

// The first press decides: once a closing target is set, later presses (a second finger in the same frame, Back
// after Home) do nothing, so a closing never builds two new scenes.
void Lagu2Velora::ButtonHomeCallback(eng::Node* /*sender*/) {
    if (m_closingTarget != kNone) {
        return;
    }
    pressButtonUnguarded(kHome);
}

void Lagu2Velora::ButtonReplayCallback(eng::Node* /*sender*/) {
    if (m_closingTarget != kNone) {
        return;
    }
    pressButtonUnguarded(kReplay);
}

void Lagu2Velora::onBackKey() {
    ButtonHomeCallback(m_homeButton);
}

void Lagu2Velora::playClosing() {
    m_freeze = true;
    afterClosing();
}

void Lagu2Velora::afterClosing() {
    stopAllActions();
    KelvoAudio::stopAllEffects();
    KelvoAudio::stopBackgroundMusic();
    if (m_closingTarget == kHome) {
        KelvoAudio::playMainTheme();
    }
    if (m_closingTarget == kHome || m_closingTarget == kReplay) {
        replaceByClosingTarget();
    }
}

// ----- helpers for the sections -----

void Lagu2Velora::setAnchor(eng::Node& image, Vec2 anchor) {
    const Vec2 old = image.anchor();
    const eng::Size size = image.contentSize();
    const Vec2 p = image.position();
    image.setAnchor(anchor);
    image.setPosition(p.x + size.width * (anchor.x - old.x), p.y + size.height * (anchor.y - old.y));
}

void Lagu2Velora::run(std::string_view label, Act chain) {
    stage(label).runAction(std::move(chain));
}

void Lagu2Velora::run(std::initializer_list<std::string_view> labels, const Act& chain) {
    for (std::string_view label : labels) {
        stage(label).runAction(chain);
    }
}

Act Lagu2Velora::callOp(void (Lagu2Velora::*op)()) {
    return eng::call([this, op] { (this->*op)(); });
}

Act Lagu2Velora::callOpWithNode(void (Lagu2Velora::*op)(eng::Node&)) {
    return eng::callWithNode([this, op](eng::Node& node) { (this->*op)(node); });
}

double Lagu2Velora::sceneTime() const {
    return eng::engine().director().time() - m_createdAt;
}
