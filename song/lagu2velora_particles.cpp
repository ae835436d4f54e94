// The sing-along's particle effects: the title wipe with its sparkles, and one or two short-lived stock effects
// per section that follow the star they decorate. Every effect draws additively with a picture decoded with the
// stage, removes itself once it has stopped emitting and its last particle has died, and is not kept by the scene.
// The effects that follow a star run that star's own path (song_paths.hpp).
//
// Particle angles are the emitter's: degrees counter-clockwise from +x (270 = straight down).
#include "engine/actions.hpp"
#include "engine/particles.hpp"
#include "engine/progress.hpp"
#include "framework/kelvo_res.hpp"
#include "song/lagu2velora.hpp"
#include "song/song_paths.hpp"

#include <functional>
#include <optional>

using eng::Act;
using eng::Vec2;

namespace {

// Picture of a row that names none; the title and Frame3_add rows bring their own.
constexpr const char* kStarSparkle = "gfx/Lagu2Velora/Scene1BintangPartikel.png";

// One effect: a stock kind with the settings that differ from it.
struct EffectRow {
    // Must be set in every row: addEffect calls it without a test.
    eng::ParticleSettings (*kind)() = nullptr;
    const char* texture = kStarSparkle;
    int z = 0;
    // This, angle, speed and startSpin replace the kind's values even when a row leaves them out,
    // so an omitted one becomes 0 and not the kind's own.
    float duration = 0; // seconds of emission
    float angle = 0;
    float speed = 0;
    // Optional because 0 could not stand for "keep the kind's". Only the Frame3_add row leaves it
    // empty.
    std::optional<float> life; // none: the kind's own
    float startSpin = 0;
    // Anything else the row changes.
    std::function<void(eng::ParticleSettings&)> other = {};
};

// Builds the settings in layers: the kind's, then the row's plain fields, then `other`, then the
// two settings common to all effects. The scene owns the result. The reference is good for
// starting chains straight away but must not be stored, since the effect removes itself later.
eng::ParticleSystem& addEffect(Lagu2Velora& scene, const EffectRow& row, Vec2 position) {
    eng::ParticleSettings s = row.kind();
    s.duration = row.duration;
    s.angle = row.angle;
    s.speed = row.speed;
    if (row.life) {
        s.life = *row.life;
    }
    s.startSpin = row.startSpin;
    // An empty std::function throws when called, and the fireworks row has none.
    if (row.other) {
        row.other(s);
    }
    // Blend and self-removal are set after `other`, so no row can override them.
    s.blend = eng::BlendMode::Additive;
    s.autoRemoveOnFinish = true;
    auto effect = eng::ParticleSystem::create(s);
    effect->setTexture(scene.stageTable().preloaded(row.texture));
    effect->setPosition(position);
    return *eng::addTo(scene, std::move(effect), row.z);
}

// Changes the birth colour only; the kind's colour variance and end colour stay in force.
void startColour(eng::ParticleSettings& s, eng::Color4F c) {
    s.startColor = c;
}
// Plain white from birth to death, without variance.
void allWhite(eng::ParticleSettings& s) {
    // All four are needed: any variance left from the kind would tint particles at random, and
    // another end colour would make them shift as they age.
    s.startColor = {1, 1, 1, 1};
    s.startColorVar = {0, 0, 0, 0};
    s.endColor = {1, 1, 1, 1};
    s.endColorVar = {0, 0, 0, 0};
}

} // namespace

void Lagu2Velora::PartikelOpening() {
    using namespace eng;
    auto bar = ProgressIndicator::create(KelvoRes::createSprite("TextLagu2.png"));
    bar->setType(ProgressType::Bar);
    // With the midpoint at the left and a change rate of 1 across and 0 upwards, the percentage
    // alters only the visible width, so the title opens from left to right at full height.
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPosition(462, 400);
    bar->setPercentage(0);
    bar->setName("titleBar");
    ProgressIndicator* titleBar = addTo(*this, std::move(bar), 0);
    // 2.5 + 1 + 0.25 = 3.75 s, so the title has just faded out when the timeline calls frameIntro.
    // The slide takes x from 462 to 512.
    titleBar->runAction(seq(together(progressTo(2.5, 100), moveBy(2.5, {50, 0})), wait(1), fadeOut(0.25)));

    // The sparkles run along the wiping edge, from the title's left end (after its slide) to its right end.
    const float w = titleBar->contentSize().width;
    // The position sum counts on the bar still being at 462, and its 50 is the slide's length.
    // With a width of 600 the sparkles go from 212 to 812, the title's ends after the slide. They
    // lead the wiping edge by 50 at the start, by 25 halfway and meet it at the end. Angle 180
    // throws them back over the part already shown. Emission lasts 0.2 s longer than the move.
    ParticleSystem& sparkles = addEffect(*this,
                                         {.kind = sunPreset,
                                          .texture = "gfx/PartikelTitle.png",
                                          .duration = 2.7f,
                                          .angle = 180,
                                          .speed = 70,
                                          .life = 0.15f,
                                          .startSpin = -50,
                                          .other =
                                              [](ParticleSettings& s) {
                                                  s.tangentialAccel = -70;
                                                  allWhite(s);
                                              }},
                                         {titleBar->position().x - w * 0.5f + 50, 400});
    // Enlarges the sparkles without stretching their path, because moveBy works in the parent's
    // coordinates.
    sparkles.setScale(1.5f);
    sparkles.runAction(moveBy(2.5, {w, 0}));
}

void Lagu2Velora::PartikelIntro() {
    using namespace eng;
    Sprite& star = stage("Scene1Bintang");
    // The star's position is read once, here. Nothing ties the two together afterwards, so this
    // must be called while the star stands at the start of its path.
    ParticleSystem& e = addEffect(*this,
                                  {.kind = explosionPreset,
                                   .duration = 14,
                                   .angle = 270,
                                   .speed = 70,
                                   .life = 0.5f,
                                   .startSpin = 720,
                                   .other =
                                       [](ParticleSettings& s) {
                                           startColour(s, {0.2f, 0.3f, 0.8f, 1});
                                       }},
                                  star.position());
    // The move is over after 5 s; for the other 9 s of emission the effect stays in place.
    e.runAction(seq(wait(1), moveBy(4, {-400, 0})));
    // Lifts the star above the effect's z of 0, so the sparkles come out behind it.
    star.setLocalZOrder(1);
}

void Lagu2Velora::PartikelFrame1() {
    using namespace eng;
    Sprite& star = stage("Scene1Bintang");
    // 8.6 s of emission and about 1 s of life make 9.6 s, just inside the 9.72 s between frame1
    // and frame2, so the sparkles are about gone when the set changes.
    ParticleSystem& e = addEffect(*this,
                                  {.kind = firePreset,
                                   .duration = 8.6f,
                                   .angle = 270,
                                   .speed = 100,
                                   .life = 1,
                                   .startSpin = 360,
                                   .other =
                                       [](ParticleSettings& s) {
                                           startColour(s, {0.4f, 0.8f, 0.8f, 1});
                                       }},
                                  star.position());
    // Keeps pace with the star only if the star runs the same chain with the same argument,
    // started at the same moment. PartikelFrame1_add passes -50 instead.
    e.runAction(chain::starLoops(50));
    star.setLocalZOrder(1);
}

void Lagu2Velora::PartikelFrame1_add() {
    using namespace eng;
    Sprite& star = stage("Scene1Bintang");
    // Angle 360 is the same direction as 0, to the right.
    ParticleSystem& e = addEffect(*this,
                                  {.kind = explosionPreset,
                                   .duration = 8.2f,
                                   .angle = 360,
                                   .speed = 150,
                                   .life = 1,
                                   .startSpin = 360,
                                   .other =
                                       [](ParticleSettings& s) {
                                           startColour(s, {0.4f, 0.8f, 0.8f, 1});
                                           s.tangentialAccel = -30;
                                           // Negative radial acceleration pulls particles back
                                           // towards the emitter: taken alone, it slows one from
                                           // 150 to 80 over its 1 s life, while the tangential
                                           // part bends its course sideways.
                                           s.radialAccel = -70;
                                       }},
                                  star.position());
    e.runAction(chain::starLoops(-50));
    star.setLocalZOrder(1);
}

void Lagu2Velora::PartikelFrame2_add() {
    using namespace eng;
    // One row serves both effects; addEffect calls the kind again for each, so they share no
    // settings object. Without `other`, the kind's own colours are kept.
    const EffectRow fireworks{
        .kind = fireworksPreset, .duration = 7, .angle = 230, .speed = 150, .life = 1, .startSpin = -360};
    // Two effects 86 points apart that move in parallel beside Tuvi.
    for (Vec2 at : {Vec2{673, 327}, Vec2{759, 332}}) {
        // The chain is made anew for each effect, as a running action belongs to one node. The
        // starting points are fixed numbers, so they have to be changed along with Tuvi's flight.
        addEffect(*this, fireworks, at).runAction(chain::flightLoopsAndGlide());
    }
    stage("Scene2Bintang").setLocalZOrder(1);
}

void Lagu2Velora::PartikelFrameTengah() {
    using namespace eng;
    ParticleSystem& e = addEffect(*this,
                                  {.kind = sunPreset,
                                   .z = 2,
                                   .duration = 9,
                                   .angle = 270,
                                   .speed = 100,
                                   .life = 1.5f,
                                   .startSpin = 360,
                                   .other =
                                       [](ParticleSettings& s) {
                                           s.tangentialAccel = 100;
                                           // With no variance every particle curves equally, which
                                           // gives an even swirl.
                                           s.tangentialAccelVar = 0;
                                       }},
                                  stage("Scene3BintangGlow").position());
    // A one-step chain that hands the effect itself to AnimasiTuviNaik2, so the motion is defined
    // there and not repeated here.
    e.runAction(callOpWithNode(&Lagu2Velora::AnimasiTuviNaik2));
}

void Lagu2Velora::PartikelFrame3_add() {
    using namespace eng;
    // Angle 450 is 90 after a full turn, straight up, from an emitter 100 points below y = 0.
    // Started with frame3_add at 77.75 s, the 25 s of emission run on through frameEnd and stop at
    // 102.75 s, one second before the results.
    ParticleSystem& e = addEffect(*this,
                                  {.kind = rainPreset,
                                   .texture = "gfx/crystal.png",
                                   .z = 3,
                                   .duration = 25,
                                   .angle = 450,
                                   .speed = 60,
                                   .startSpin = 360,
                                   .other = allWhite},
                                  {462, -100});
    e.setScale(2);
}

void Lagu2Velora::PartikelFrameClosing() {
    using namespace eng;
    ParticleSystem& e = addEffect(*this,
                                  {.kind = sunPreset,
                                   .z = 3,
                                   .duration = 15,
                                   .angle = 270,
                                   .speed = 100,
                                   .life = 1.5f,
                                   .startSpin = -360,
                                   .other =
                                       [](ParticleSettings& s) {
                                           startColour(s, {0.2f, 0.8f, 0.8f, 1});
                                           s.tangentialAccel = -100;
                                           // The acceleration varies between -170 and -30; it
                                           // never changes sign, so all particles bend the same
                                           // way but by differing amounts.
                                           s.tangentialAccelVar = 70;
                                       }},
                                  stage("Scene3BintangGlow").position());
    // Same scheme as PartikelFrameTengah, with AnimasiTuviNaik3 as the operation that receives the
    // effect.
    e.runAction(callOpWithNode(&Lagu2Velora::AnimasiTuviNaik3));
}
