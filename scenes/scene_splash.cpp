// SceneSplash: layout tables, then the timeline, then the brand scene's chains.
#include "scenes/scene_splash.hpp"

#include "engine/engine.hpp"
#include "framework/choreography.hpp"
#include "framework/global_var.hpp"
#include "framework/kelvo_audio.hpp"
#include "framework/kelvo_res.hpp"

using eng::Act;
using eng::Vec2;

namespace {
// Pictures above the menu; the backgrounds sit at z 0.
constexpr int kStageZ = 2;

constexpr const char* kCloudTexture = "gfx/SceneSplash/Awan.png";
// The two cloud frames, in texture pixels from the top-left corner.
constexpr eng::Rect kCloudFrame1{{0, 0}, {137, 75}};
// The frames are stacked in one texture, the second starting at y 75 where the first ends.
constexpr eng::Rect kCloudFrame2{{0, 75}, {137, 75}};
constexpr double kCloudFrameSeconds = 0.2;
constexpr Vec2 kCloudPositions[5] = {{216, 667}, {738, 667}, {105, 411}, {922, 448}, {512, 480}};

// The brand word "TAVIT", left to right; the letter that occurs twice is numbered.
struct LetterRow {
    const char* image;
    Vec2 pos;
    // Counted after the 3.2 s rise: the V, with 0.3, drops 3.5 s into the brand scene.
    double waitBeforeDrop; // seconds between the rise and the drop
    bool sparkles;         // Partikel runs right before this letter's drop
};
constexpr LetterRow kLetters[5] = {
    {"SceneSplash/HurufT1.png", {292, 449}, 0.0, false}, {"SceneSplash/HurufA.png", {411, 435}, 0.1, false},
    {"SceneSplash/HurufV.png", {506, 459}, 0.3, false},  {"SceneSplash/HurufI.png", {609, 437}, 0.4, true},
    {"SceneSplash/HurufT2.png", {730, 457}, 0.6, false},
};

// Clouds 1-4 pop in and drift in ten 0.7 s jumps; cloud 5 has its own short life (cloudFive below).
struct CloudRow {
    double wait;
    float driftHeight;
    float firstDx;
};
constexpr CloudRow kCloudDrift[4] = {{0.0, 20, -25}, {0.2, 20, 25}, {0.4, -20, -25}, {0.6, -20, 25}};

struct SparkleRow {
    const char* texture;
    eng::BlendMode blend;
};
constexpr SparkleRow kSparkles[3] = {
    {"gfx/SceneSplash/Partikel1.png", eng::BlendMode::Additive},
    {"gfx/SceneSplash/Partikel2.png", eng::BlendMode::Additive},
    {"gfx/SceneSplash/Partikel3.png", eng::BlendMode::Normal},
};
// About midway between the first and last letters, whose x values are 292 and 730.
constexpr Vec2 kSparkleAt{512, 440};

const ClosingRow kClosing[] = {
    {.target = 0, .next = "SceneLoading", .fadeSeconds = kSceneFadeSeconds},
};

// The characters' final jump, after their four rocking beats.
Act finalJumps() {
    return eng::seq(hop(0.5, 30), hop(0.25, 10));
}

// Grows to full size during a single hop. The node has to start at scale 0, as addCloud() leaves
// it, for the pop to show.
Act popInHop(double seconds) {
    return eng::together(eng::scaleTo(seconds, 1.0f), hop(seconds, 50));
}
} // namespace

std::span<const ClosingRow> SceneSplash::closingTable() const {
    return kClosing;
}

// Makes a cloud that flaps from the start but stays unseen at scale 0 until playSplashTavit() pops
// it in. The scene takes ownership; the returned pointer only serves to run further actions on the
// cloud.
eng::Sprite* SceneSplash::addCloud(Vec2 pos) {
    eng::TexturePtr texture = eng::engine().textures().get(kCloudTexture);
    auto cloud = eng::Sprite::createWithFrame({texture, kCloudFrame1});
    cloud->setPosition(pos);
    cloud->setScale(0);
    eng::Animation flap{.frames = {{texture, kCloudFrame1}, {texture, kCloudFrame2}},
                        .secondsPerFrame = kCloudFrameSeconds};
    cloud->runAction(eng::forever(eng::animate(std::move(flap))));
    return eng::addTo(*this, std::move(cloud), kStageZ);
}

void SceneSplash::createPictures() {
    addChild(eng::ColorLayer::create({0, 0, 0, 255}), 0);
    addPicture("SceneSplash/Background1.png", {512, 384}, 0);
    addPicture("SceneSplash/Background2.png", {512, 143}, 0);
    for (int i = 0; i < 5; ++i) {
        m_clouds[i] = addCloud(kCloudPositions[i]);
    }
    // The second pose is added first, so at equal z the first pose covers it until it hides.
    m_tavit2 = addPicture("SceneSplash/Tavit2.png", {148, 195}, kStageZ);
    m_tavit1 = addPicture("SceneSplash/Tavit1.png", {149, 196}, kStageZ);
    m_footRight = addPicture("SceneSplash/TavitKakiKanan.png", {194, 101}, kStageZ);
    m_footLeft = addPicture("SceneSplash/TavitKakiKiri.png", {107, 98}, kStageZ);
    m_handRight = addPicture("SceneSplash/NyanyiTanganKanan.png", {726, 163}, kStageZ);
    m_handLeft = addPicture("SceneSplash/NyanyiTanganKiri.png", {892, 155}, kStageZ);
    m_handLeft->setAnchor({0, 0});
    m_nyanyi2 = addPicture("SceneSplash/Nyanyi2.png", {833, 185}, kStageZ);
    m_nyanyi1 = addPicture("SceneSplash/Nyanyi1.png", {833, 185}, kStageZ);
    m_glow = addPicture("SceneSplash/GlowTavit.png", {512, 420}, kStageZ);
    m_glow->setOpacity(0);
    m_glow->setScale(0.5f);
    for (int i = 0; i < 5; ++i) {
        m_letters[i] = addPicture(kLetters[i].image, kLetters[i].pos, kStageZ);
        m_letters[i]->setOpacity(0);
    }
    m_tm = addPicture("SceneSplash/TM.png", {747, 552}, kStageZ);
    m_tm->setScale(0);

    auto caption = eng::ProgressIndicator::create(KelvoRes::createSprite("SceneSplash/Label.png"));
    // The caption is uncovered from left to right: midpoint x 0 pins the left edge, and a change
    // rate of {1, 0} grows the width while the height stays full.
    caption->setType(eng::ProgressType::Bar);
    caption->setMidpoint({0, 0});
    caption->setBarChangeRate({1, 0});
    caption->setPercentage(0);
    caption->setPosition(512, 328);
    m_caption = eng::addTo(*this, std::move(caption), kStageZ);

    // Added last so that it is drawn over the other pictures at the same z.
    m_logo = addPicture("SceneSplash/SplashKelvo.png", {512, 384}, kStageZ);
}

void SceneSplash::playOpening() {
    // The jingle starts with the screen; the logo's chain times everything after it.
    playSplashKelvo();
    // The toggle hides the logo only because it starts visible, and the chain runs on while the
    // node is hidden. playSplashTavit() is called at 4.0 s and finish() at 4.0 + 5.2 = 9.2 s, so a
    // longer brand animation also needs a larger kBrandSeconds.
    m_logo->runAction(eng::seq(eng::wait(kLogoSeconds), eng::toggleVisibility(),
                               eng::call([this] { playSplashTavit(); }), eng::wait(kBrandSeconds),
                               eng::call([this] { finish(); })));
}

void SceneSplash::playSplashKelvo() {
    KelvoAudio::playEffect("sfx/kelvo");
}

// Starts all the chains in one step, so their waits count from the same zero. The rocking, the
// waving, the steps and the letters' rise each take 3.2 s; a change to the beat has to be made in
// all of them to keep the pose change and the first drop together.
void SceneSplash::playSplashTavit() {
    KelvoAudio::playEffect("sfx/SplashTavit");

    for (int i = 0; i < 4; ++i) {
        const CloudRow& row = kCloudDrift[i];
        // Even the first cloud needs 0.5 + 10 × 0.7 = 7.5 s, more than the 5.2 s brand scene, so
        // these four are still drifting when finish() runs.
        m_clouds[i]->runAction(
            eng::seq(eng::wait(row.wait), popInHop(0.5), driftJumps(10, 0.7, row.firstDx, row.driftHeight)));
    }
    // This cloud hangs in the middle of the word. It has shrunk away after 0.7 + 0.4 + 3 × 0.65 +
    // 0.4 = 3.45 s, just before the V drops there at 3.5 s.
    m_clouds[4]->runAction(eng::seq(eng::wait(0.7), popInHop(0.4), driftJumps(3, 0.65, 25, -20),
                                    eng::together(eng::scaleTo(0.4, 0.0f), eng::jumpBy(0.4, {-50, -35}, 50, 1))));

    // Four beats of 0.8 s each, then the second pose (the first pose hides) and the final jumps.
    const Act rock = eng::repeat(4, eng::seq(eng::together(eng::rotateBy(0.4, 5), hop(0.4, 12)),
                                             eng::together(eng::rotateBy(0.4, -5), hop(0.4, 12))));
    // Both poses rock in step, so the second is already in place when the first vanishes at 3.2 s.
    // The first then makes its jumps unseen.
    m_tavit1->runAction(eng::seq(rock, eng::toggleVisibility(), finalJumps()));
    m_tavit2->runAction(eng::seq(rock, finalJumps()));
    // The feet alternate within a beat: the right hops in the first 0.4 s, the left in the second.
    m_footRight->runAction(eng::seq(eng::repeat(4, eng::seq(hop(0.4, 10), eng::wait(0.4))), finalJumps()));
    m_footLeft->runAction(eng::seq(eng::repeat(4, eng::seq(eng::wait(0.4), hop(0.4, 10))), finalJumps()));

    // The 20-unit shift has the size and timing of the singer's sway below, which keeps the hands
    // with the body. Each beat undoes its own turn and move, so the final jumps start from the
    // original place.
    auto wave = [](float degrees) {
        return eng::repeat(4, eng::seq(eng::together(eng::rotateBy(0.4, degrees), eng::moveBy(0.4, {20, 0})),
                                       eng::together(eng::rotateBy(0.4, -degrees), eng::moveBy(0.4, {-20, 0}))));
    };
    // The pivot is set before the chain starts, because the hand turns about its anchor.
    GlobalVar::setAnchor(m_handRight, {0.9f, 0.6f});
    m_handRight->runAction(eng::seq(wave(20), finalJumps()));
    GlobalVar::setAnchor(m_handLeft, {0.15f, 0.15f});
    m_handLeft->runAction(eng::seq(wave(18), finalJumps()));

    const Act sway = eng::repeat(4, eng::seq(eng::moveBy(0.4, {20, 0}), eng::moveBy(0.4, {-20, 0})));
    m_nyanyi1->runAction(eng::seq(sway, eng::toggleVisibility(), finalJumps()));
    m_nyanyi2->runAction(eng::seq(sway, finalJumps()));

    for (int i = 0; i < 5; ++i) {
        std::vector<Act> steps;
        // The rise is invisible, as the letters still have opacity 0. It lifts a letter 70 above
        // its place and doubles as the delay until the rocking ends; the equal drop then lands on
        // the table's position. The I, for example, drops at 3.2 + 0.4 = 3.6 s and lands at 4.1 s.
        steps.push_back(eng::moveBy(3.2, {0, 70}));
        steps.push_back(eng::wait(kLetters[i].waitBeforeDrop));
        if (kLetters[i].sparkles) {
            steps.push_back(eng::call([this] { Partikel(); }));
        }
        steps.push_back(eng::together(eng::bounceOut(eng::moveBy(0.5, {0, -70})), eng::bounceOut(eng::fadeIn(0.5))));
        m_letters[i]->runAction(eng::seq(std::move(steps)));
    }

    // Fading and growing finish at 4.5 s, but the turn lasts until 6.0 s, so the glow is still
    // turning, 216 degrees round, when finish() runs at 5.2 s.
    m_glow->runAction(
        eng::seq(eng::wait(4.0), eng::together(eng::fadeIn(0.5), eng::scaleTo(0.5, 1.0f), eng::rotateBy(2.0, 360))));
    m_caption->runAction(eng::seq(eng::wait(4.0), eng::progressFromTo(0.5, 0, 100)));
    // The sign overshoots and settles in 0.5 s altogether. It comes to rest at 4.6 s, which leaves
    // the completed word on show for 0.6 s.
    m_tm->runAction(eng::seq(eng::wait(4.1), eng::scaleTo(0.15, 1.3f), eng::scaleTo(0.1, 0.5f), eng::scaleTo(0.1, 1.0f),
                             eng::scaleTo(0.075, 0.7f), eng::scaleTo(0.075, 1.0f)));
}

void SceneSplash::Partikel() {
    for (const SparkleRow& row : kSparkles) {
        // Each row starts from a new copy of the preset. White start and end colours with no
        // variance replace the preset's tints, so the textures keep their own colours.
        eng::ParticleSettings burst = eng::explosionPreset();
        burst.totalParticles = 20;
        burst.speed = 80;
        burst.duration = 3;
        burst.startColor = {1, 1, 1, 1};
        burst.startColorVar = {0, 0, 0, 0};
        burst.endColor = {1, 1, 1, 1};
        burst.endColorVar = {0, 0, 0, 0};
        burst.texturePath = row.texture;
        burst.blend = row.blend;
        // No pointer to the system is kept, so it has to remove itself once it has finished.
        burst.autoRemoveOnFinish = true;
        auto system = eng::ParticleSystem::create(burst);
        system->setPosition(kSparkleAt);
        addChild(std::move(system));
    }
}

// Called as the last step of the logo's chain. The sounds are cut before the scene is replaced, so
// the brand tune does not run on into the next screen.
void SceneSplash::finish() {
    stopAllActions();
    KelvoAudio::stopAllEffects();
    KelvoAudio::stopBackgroundMusic();
    replaceByClosingTarget();
}
