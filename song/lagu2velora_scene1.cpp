// Scene 1: the introduction, the first verse and its repeat.
//
// Sections: frameIntro (3.75 s), frame1 (18.75 s), frame1_add (58.25 s); the operations AnimasiBurungframeIntro
// and AnimasiBungklonChange. Each row starts a chain on the element named; all the chains of a section start when
// the section starts and run side by side. The verse chains last 9.72 s (twelve beats of 0.81 s), the
// introduction's 14.96 s, so each ends by the start of the next section. The star glow's verse beats take
// 0.83 s (its two 0.415 s pulses outlast the 0.81 s curve they run beside), so the glow ends 0.24 s after its
// section, while the set is fading or gone; that is how the dance was set.
#include "framework/kelvo_audio.hpp"
#include "song/choreography_steps.hpp"
#include "song/lagu2velora.hpp"
#include "song/song_paths.hpp"

using namespace eng;
using namespace chain;

namespace {

// ----- shared chains -----

// Tuvi's head and hands in the introduction: [ rotate to 10; rotate to -10 ] ×5; rotate to 10; rotate to 0.
Act tuviSway() {
    return seq(repeat(5, rotatePair(0.83, 10, -10)), rotatePair(0.83, 10, 0));
}

// Tuvi in both verses: the head bobs, the hands wave against each other.
void runTuviVerse(Lagu2Velora& s) {
    s.run("Scene1TuviKepala", twice(repeat(6, moveAndBack(0.405, {0, -6}))));
    s.run("Scene1TuviTanganKanan", twice(repeat(6, rockBy(0.405, -15))));
    s.run("Scene1TuviTanganKiri", twice(repeat(6, rockBy(0.405, 15))));
}

// The star and its glow in a verse: six beat pairs of the star's curves (song_paths.hpp), the star tilting with
// each, the glow pulsing; the verse's sparkles run the same curves.
void runStarVerse(Lagu2Velora& s, float firstDy) {
    const StarCurves c = starCurves(firstDy);
    s.run("Scene1Bintang",
          repeat(6, seq(together(c.there, rotateBy(0.81, 40)), together(c.back, rotateBy(0.81, -40)))));
    s.run("Scene1BintangGlow",
          repeat(6, seq(together(c.there, scalePair(0.415, 1.4, 1)), together(c.back, scalePair(0.415, 1.4, 1)))));
}

// The bird in both verses: tail and wing wag for the first line, then all three parts hop for the second.
void runBirdVerse(Lagu2Velora& s) {
    const Act hops = repeat(6, hopThenWait(0.405, 20));
    s.run("Scene1BurungBadan", seq(wait(4.86), hops));
    s.run("Scene1BurungEkor", seq(repeat(6, rockBy(0.405, -10)), hops));
    s.run("Scene1BurungSayap", seq(repeat(6, rockBy(0.405, 10)), hops));
}

// The firefly glows in both verses, shown at once and pulsing.
void runFireflyGlowVerse(Lagu2Velora& s) {
    s.run({"Scene1KunangKunangGlow", "Scene1KunangKunangGlow3"},
          seq(setOpacity(255), twice(repeat(6, scalePair(0.405, 2, 1.4)))));
}

const std::initializer_list<std::string_view> kOddFlowers = {"Scene1Bunga #1", "Scene1Bunga #3", "Scene1Bunga #5"};
const std::initializer_list<std::string_view> kEvenFlowers = {"Scene1Bunga #2", "Scene1Bunga #4"};
const std::initializer_list<std::string_view> kFlowers = {"Scene1Bunga #1", "Scene1Bunga #2", "Scene1Bunga #3",
                                                          "Scene1Bunga #4", "Scene1Bunga #5"};

// Pictures of the repeat (frame1_add): the element keeps its place, anchor, scale, opacity and actions.
struct ImageSwap {
    const char* label;
    const char* image;
};
constexpr ImageSwap kRepeatGlows[] = {
    {"Scene1KunangKunangGlow", "gfx/Lagu2Velora/Scene1KunangKunangGlow2.png"},
    {"Scene1KunangKunangGlow3", "gfx/Lagu2Velora/Scene1KunangKunangGlow4.png"},
};
constexpr const char* kRepeatFlower = "gfx/Lagu2Velora/Scene1Bunga2.png";

// The second Bungklon element's pictures for bungklonStep 2, 3 and 4.
constexpr const char* kBungklonPictures[] = {
    "gfx/Lagu2Velora/Scene1Bungklon4.png",
    "gfx/Lagu2Velora/Scene1Bungklon3.png",
    "gfx/Lagu2Velora/Scene1Bungklon2.png",
};

// The Bungklon figure in the repeat: three bobs, three bobs, three pulses, three pulses, with `atChange` between
// the quarters (the picture changes at 2.43 s, 4.86 s and 7.29 s).
Act bungklonRepeat(const Act& atChange) {
    const Act bobs = repeat(3, moveAndBack(0.405, {15, -8}));
    const Act pulses = repeat(3, scalePair(0.405, 1.1, 1));
    return seq(bobs, atChange, bobs, atChange, pulses, atChange, pulses);
}

} // namespace

// ----- frameIntro: the song starts; the star flies in, the bird hops, Bungklon hops to and fro -----

void Lagu2Velora::frameIntro() {
    KelvoAudio::playBackgroundMusic(kSongSound, false);

    run("Scene1TuviKepala", seq(repeat(5, moveAndBack(0.5, {0, -5})), tuviSway()));
    run({"Scene1TuviTanganKanan", "Scene1TuviTanganKiri"}, seq(wait(5), tuviSway()));

    // The bird's first step is "call AnimasiBurungframeIntro with the node"; it is called here at once, which is
    // the same moment, so that the hop and the wag start on the same frame.
    AnimasiBurungframeIntro(stage("Scene1BurungBadan"));
    AnimasiBurungframeIntro(stage("Scene1BurungEkor"));
    run("Scene1BurungEkor", seq(wait(5), twice(repeat(6, rockBy(0.415, -10)))));
    AnimasiBurungframeIntro(stage("Scene1BurungSayap"));
    run("Scene1BurungSayap", seq(wait(5), twice(repeat(6, rockBy(0.415, 10)))));

    // Bungklon bobs, then twice: three hops to the right, turn, three hops back, facing the way it hops.
    const Act hopsRight = repeat(3, seq(jumpBy(0.415, {40, -10}, 20, 1), wait(0.415)));
    const Act hopsLeft = repeat(3, seq(jumpBy(0.415, {-40, 10}, 25, 1), wait(0.415)));
    run("Scene1Bungklon #1",
        seq(repeat(5, moveAndBack(0.5, {30, -8})),
            twice(seq(hopsRight, flipX(true), rotateTo(0, 10), hopsLeft, flipX(false), rotateTo(0, 0)))));

    const Act fireflyPulse = twice(repeat(6, scalePair(0.415, 1.2, 1)));
    run("Scene1KunangKunang #1", seq(repeat(5, moveAndBack(0.5, {-15, 15})), fireflyPulse));
    run("Scene1KunangKunang #2", seq(repeat(5, moveAndBack(0.5, {15, 15})), fireflyPulse));

    PartikelIntro();

    // The star flies in from beyond the right edge to (813, 415), rocking, then sways back to its first angle.
    run("Scene1Bintang", seq(wait(1), together(moveBy(4, {-400, 0}), repeat(4, rockBy(0.5, 10))),
                             rotateEach(0.83, {20, -10, 20, -10, 20, -10, 10, -20, 10, -20, 10, -20})));
    run("Scene1BintangGlow", seq(wait(1), moveBy(4, {-400, 0}), twice(repeat(6, scalePair(0.415, 1.3, 1)))));
}

void Lagu2Velora::AnimasiBurungframeIntro(Node& node) {
    // Ten hops in place in five seconds, then a tremble.
    node.runAction(seq(jumpBy(5, {0, 0}, 25, 10), twice(repeat(6, moveAndBack(0.415, {-3, 0})))));
}

// ----- frame1: the first verse -----

void Lagu2Velora::frame1() {
    startLyricLines(1);
    runTuviVerse(*this);
    PartikelFrame1();

    // A loop up to the left and back down to the right on each beat pair.
    runStarVerse(*this, 50);

    run("Scene1Bungklon #1", seq(repeat(6, moveAndBack(0.405, {15, -8})), repeat(6, scalePair(0.405, 1.05, 1))));

    // Odd and even flowers hop in turn on the half-beats, a high hop and a low hop.
    run(kOddFlowers, repeat(6, seq(hop(0.405, 30), wait(0.405), hop(0.405, 15), wait(0.405))));
    run(kEvenFlowers, repeat(6, seq(wait(0.405), hop(0.405, 30), wait(0.405), hop(0.405, 15))));

    runBirdVerse(*this);
    runFireflyGlowVerse(*this);
}

// ----- frame1_add: the repeat of the first verse, with new flowers, firefly glows and Bungklon pictures -----

void Lagu2Velora::frame1_add() {
    startLyricLines(1);
    opacity3();
    runTuviVerse(*this);
    PartikelFrame1_add();

    // The loops of frame1 mirrored vertically: down first, then up.
    runStarVerse(*this, -50);

    for (const ImageSwap& swap : kRepeatGlows) {
        swapImage(swap.label, swap.image);
    }

    run("Scene1Bungklon #1", bungklonRepeat(callOp(&Lagu2Velora::AnimasiBungklonChange)));
    run("Scene1Bungklon #2", bungklonRepeat(wait(0)));

    // The new flowers, at half size, open and close in turn instead of hopping.
    for (std::string_view flower : kFlowers) {
        swapImage(flower, kRepeatFlower);
        stage(flower).setScale(0.5f);
    }
    run(kOddFlowers,
        repeat(6, seq(sineOut(scaleTo(0.405, 0.8)), wait(0.405), sineOut(scaleTo(0.405, 0.5)), wait(0.405))));
    run(kEvenFlowers,
        repeat(6, seq(wait(0.405), sineOut(scaleTo(0.405, 0.8)), wait(0.405), sineOut(scaleTo(0.405, 0.5)))));

    runBirdVerse(*this);
    runFireflyGlowVerse(*this);
}

// Cross-fades from the first Bungklon element to the second on the first call and shows pictures 4, 3 and 2 on
// the first three calls; later calls change nothing.
void Lagu2Velora::AnimasiBungklonChange() {
    ++bungklonStep;
    if (bungklonStep < 2 || bungklonStep > 4) {
        return;
    }
    run("Scene1Bungklon #1", fadeOut(0.2));
    run("Scene1Bungklon #2", fadeIn(0.2));
    swapImage("Scene1Bungklon #2", kBungklonPictures[bungklonStep - 2]);
}
