// Sections: closing table, creation, opening and closing, questions, touch and judging, character, buttons.
#include "games/quiz/guess_the_number/scene_game_guess_the_number.hpp"

#include "engine/actions.hpp"
#include "engine/c_random.hpp"
#include "engine/engine.hpp"
#include "engine/particles.hpp"
#include "framework/global_var.hpp"
#include "framework/kelvo_audio.hpp"
#include "games/quiz/game_buttons.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace quiz::guess;

namespace {

// Speaks a number and waits for a touch on the matching numeral, for ten questions. generateSoal
// shuffles the numerals over the spots and lets sAngka choose and speak the target; onTouchBegan
// sends the character to the touched numeral, cekJawaban judges on arrival, and the flight home
// ends by calling generateSoal again. m_freeze is held from the touch until that call, so a
// question takes one answer, right or wrong. Since the chain hangs on the character's actions,
// stopping them midway also stops the next step. Targets and tags count from 0, pictures and
// sounds from 1.
const ClosingRow kClosing[] = {
    {.target = SceneGameGuessTheNumber::kTargetMenu, .next = "SceneMenu", .fadeSeconds = kSceneFadeSeconds},
    {.target = SceneGameGuessTheNumber::kTargetChooser, .next = "SceneDialogGame", .fadeSeconds = kSceneFadeSeconds},
    {.target = SceneGameGuessTheNumber::kTargetResults, .next = "SceneResults", .fadeSeconds = kSceneFadeSeconds},
};

constexpr const char* kBackground = "SceneGameGuessTheNumber/Background.png";
constexpr const char* kPole = "SceneGameGuessTheNumber/Tiang.png";
constexpr const char* kStar = "SceneGameGuessTheNumber/Bintang.png";
constexpr const char* kCloud = "SceneGameGuessTheNumber/Awan.png";
constexpr const char* kBurstTexture = "gfx/SceneGameGuessTheNumber/Bintang.png";
// From back to front: decorations and bursts at 1, numerals at 2, character at 4, menu at 5. The
// character thus flies over the numerals but under the buttons.
constexpr int kDecorationZ = 1;
constexpr int kNumeralZ = 2;
constexpr int kCharacterZ = 4;
constexpr int kMenuZ = 5;
constexpr int kBurstZ = 1;

std::string numeralPath(int number) {
    char path[64];
    std::snprintf(path, sizeof path, "gfx/SceneGameGuessTheNumber/%d.png", number);
    return path;
}

std::string numberSound(int number) {
    char name[16];
    std::snprintf(name, sizeof name, "sfx/%d", number);
    return name;
}

} // namespace

std::span<const ClosingRow> SceneGameGuessTheNumber::closingTable() const {
    return kClosing;
}

// ----- creation -----

void SceneGameGuessTheNumber::resetState() {
    m_numberCount = kNumberCount;
    for (int i = 0; i < kNumberCount; ++i) {
        // Entry i is the spot of numeral i. Each spot must appear once here, because the shuffle
        // exchanges entries and would carry a duplicate along, putting two numerals on one spot.
        m_numberSlots[std::size_t(i)] = i;
    }
    m_questionNumber = 0;
    m_targetNumber = 0;
    // Matches no target, so the first question may ask for any of the nine numerals.
    m_previousTarget = -1;
    m_chosenNumber = 0;
    m_correctCount = 0;
    m_numberAsked = false;
    m_characterHome = kCharacterHome;
}

void SceneGameGuessTheNumber::createPictures() {
    addPicture(kBackground, {512, 384});
    for (eng::Vec2 pos : kPoles) {
        addPicture(kPole, pos);
    }
    for (eng::Vec2 pos : kStars) {
        addPicture(kStar, pos, kDecorationZ);
    }
    for (eng::Vec2 pos : kClouds) {
        addPicture(kCloud, pos, kDecorationZ);
    }
    for (int i = 0; i < kNumberCount; ++i) {
        eng::Sprite* numeral = addPictureFromFile(numeralPath(i + 1), kNumeralStart[std::size_t(i)], kNumeralZ);
        // onTouchBegan reads the tag as the answer, which keeps it tied to the numeral wherever
        // the shuffle puts it.
        numeral->setTag(i);
        m_numberSprites[std::size_t(i)] = numeral;
    }

    eng::TexturePtr sheet = eng::engine().textures().get(kCharacterSheet);
    for (std::size_t f = 0; f < m_frames.size(); ++f) {
        // The frames are 200-pixel squares side by side: x 0 and 200 give the idle pair, x 400 the
        // flying pose that GantiFrame sets.
        m_frames[f] = {sheet, eng::Rect{{kFrameX[f], 0}, {kFrameSize, kFrameSize}}};
    }
    auto character = eng::Sprite::createWithFrame(m_frames[0]);
    character->setScale(kCharacterScale);
    character->setPosition(m_characterHome);
    m_character = eng::addTo(*this, std::move(character), kCharacterZ);
    startIdle();
}

void SceneGameGuessTheNumber::createButtons() {
    m_home = addButton(
        {quiz::kHomeNormal, quiz::kHomePressed, quiz::kHomePos, &SceneGameGuessTheNumber::ButtonHomeCallback});
    m_back = addButton(
        {quiz::kBackNormal, quiz::kBackPressed, quiz::kBackPos, &SceneGameGuessTheNumber::ButtonBackCallback});
    m_repeat = addButton({"SceneMenu/ButtonMusic1.png", "SceneGameGuessTheNumber/SoundOn2.png", kRepeatButton,
                          &SceneGameGuessTheNumber::ButtonMusicCallback});
}

// ----- opening and closing -----

void SceneGameGuessTheNumber::playOpening() {
    // The menu sits above the flying character here.
    m_menu->setLocalZOrder(kMenuZ);
    m_freeze = true;
    m_closingTarget = 0;
    KelvoAudio::playGameTheme();
    KelvoAudio::playEffect("sfx/title_bermain5");
    quiz::slideInHomeAndBack(*m_home, *m_back);
    // Runs on the scene and not on the character, so the stopAllActions of an early touch does not
    // cancel the first question.
    runAction(eng::seq(eng::wait(kFirstQuestion), eng::call([this] { generateSoal(); })));
    afterOpening();
}

void SceneGameGuessTheNumber::afterClosing() {
    KelvoAudio::stopBackgroundMusic();
    KelvoAudio::playMainTheme();
    // The old screen keeps running through the fade: stop its character and numerals too, or the flight home
    // would ask the next question, and after the tenth write results and open the results scene after Home.
    GlobalVar::layerCleanup(this);
    SceneBase::afterClosing();
}

// ----- questions -----

void SceneGameGuessTheNumber::generateSoal() {
    ++m_questionNumber;
    // The eleventh call ends the game: 7 right answers give 3 stars, 10 give 4. It returns before
    // the line that clears m_freeze, so it does not reopen the numerals to touch.
    if (m_questionNumber >= kQuestionCount + 1) {
        GlobalVar::resultsStar = starsForCorrect(m_correctCount);
        GlobalVar::resultsGame = kResultsGameCode;
        m_closingTarget = kTargetResults;
        playClosing();
        return;
    }
    m_freeze = false;
    randomize(m_numberSlots.data(), m_numberCount);
    for (int i = 0; i < m_numberCount; ++i) {
        const int spot = m_numberSlots[std::size_t(i)];
        m_numberSprites[std::size_t(i)]->runAction(eng::moveTo(kShuffleMove, kSpots[std::size_t(spot)]));
    }
    // The character is home here, unless a touch before the first question sent it flying: stopping that flight
    // would leave it idling mid-screen over the numerals, so each question starts with it at home.
    m_character->setPosition(m_characterHome);
    // Also drops a flight under way together with the cekJawaban call at its end, so an early
    // touch is not judged against the new target.
    startIdle();
    sAngka();
}

void SceneGameGuessTheNumber::randomize(int* values, int n) {
    eng::csrand(unsigned(eng::engine().clock().now()));
    // A Fisher-Yates shuffle from the back: place i takes one of the entries 0 to i and is then
    // final. From 0, 1, 2, drawing j = 0 at i = 2 gives 2, 1, 0, and j = 1 at i = 1 leaves it so.
    // The loop does nothing for n below 2.
    for (int i = n - 1; i >= 1; --i) {
        const int j = eng::crand() % (i + 1);
        swap(values[i], values[j]);
    }
}

void SceneGameGuessTheNumber::swap(int& a, int& b) {
    const int t = a;
    a = b;
    b = t;
}

void SceneGameGuessTheNumber::sAngka() {
    m_targetNumber = GlobalVar::getRandom(0, kNumberCount - 1);
    m_numberAsked = true;
    // Draws again until the target differs from the last one, so no number is asked twice running.
    // Target 4 is spoken as sfx/5.
    while (m_targetNumber == m_previousTarget) {
        m_targetNumber = GlobalVar::getRandom(0, kNumberCount - 1);
    }
    m_previousTarget = m_targetNumber;
    KelvoAudio::playEffect(numberSound(m_targetNumber + 1));
}

// ----- touch and judging -----

bool SceneGameGuessTheNumber::onTouchBegan(const eng::Touch& touch) {
    if (m_freeze) {
        return false;
    }
    for (eng::Sprite* numeral : m_numberSprites) {
        if (!numeral->boundingBox().containsPoint(touch.location)) {
            continue;
        }
        // Closes the numerals until generateSoal opens them, so a second touch cannot start
        // another flight.
        m_freeze = true;
        m_chosenNumber = numeral->tag();
        KelvoAudio::playEffect("sfx/sobek");
        // The idle loop has to end before the pose is set, or its next frame would replace the
        // flying picture.
        m_character->stopAllActions();
        GantiFrame();
        // The answer is judged by the stored tag and not by the landing place, so a numeral
        // touched while still sliding to its spot counts as itself.
        m_character->runAction(
            eng::seq(eng::moveTo(kFlyOut, numeral->position()), eng::call([this] { cekJawaban(); })));
        break;
    }
    return true;
}

void SceneGameGuessTheNumber::cekJawaban() {
    // Both numbers are zero-based. A wrong answer adds no point, and the flight home below follows
    // in either case.
    if (m_chosenNumber == m_targetNumber) {
        ++m_correctCount;
        KelvoAudio::playEffect("sfx/buttonbg");
        char praise[24];
        std::snprintf(praise, sizeof praise, "sfx/result%d", GlobalVar::getRandom(1, 3));
        KelvoAudio::playEffect(praise);
        if (m_chosenNumber >= 0 && m_chosenNumber < kNumberCount) {
            addParticle(m_numberSprites[std::size_t(m_chosenNumber)]->position());
        }
    } else {
        sWrong();
    }

    // Home: a last idle blink, then mirrored, one jump in the flying pose, and the next question.
    m_character->runAction(eng::animate(idleAnimation()));
    // From touch to next question takes about 2.9 s: 1.2 s out, 0.5 s wait and 1.2 s home. The
    // mirroring is undone before generateSoal, so the character idles facing its usual way.
    m_character->runAction(eng::seq(
        eng::wait(kBeforeHome), eng::call([this] { sBurung(); }), eng::flipX(true),
        eng::together(eng::call([this] { GantiFrame(); }), eng::jumpTo(kFlyHome, m_characterHome, kFlyHomeHeight, 1)),
        eng::flipX(false), eng::call([this] { generateSoal(); })));
}

void SceneGameGuessTheNumber::addParticle(eng::Vec2 position) {
    eng::ParticleSettings burst = eng::flowerPreset();
    burst.texturePath = kBurstTexture;
    burst.duration = 1.0f;
    burst.speed = 150;
    burst.life = 1.0f;
    // The scene takes over the burst and no pointer is kept here, so it has to remove itself when
    // it is done.
    burst.autoRemoveOnFinish = true;
    auto particles = eng::ParticleSystem::create(burst);
    particles->setPosition(position);
    addChild(std::move(particles), kBurstZ);
}

// ----- character -----

eng::Animation SceneGameGuessTheNumber::idleAnimation() const {
    // A single pass, which cekJawaban uses as one blink; startIdle wraps the same animation in
    // forever.
    return eng::Animation{.frames = {m_frames[0], m_frames[1]}, .secondsPerFrame = kIdleFrame, .loops = 1};
}

void SceneGameGuessTheNumber::startIdle() {
    // Without this the first question would start a second idle loop beside the one from
    // createPictures.
    m_character->stopAllActions();
    m_character->runAction(eng::forever(eng::animate(idleAnimation())));
}

void SceneGameGuessTheNumber::GantiFrame() {
    m_character->setFrame(m_frames[2]);
}
void SceneGameGuessTheNumber::sBurung() {
    KelvoAudio::playEffect("sfx/cat");
}
void SceneGameGuessTheNumber::sWrong() {
    KelvoAudio::playEffect("sfx/wrong");
}

// ----- buttons -----

void SceneGameGuessTheNumber::ButtonHomeCallback(eng::Node* /*sender*/) {
    pressButtonUnguarded(kTargetMenu);
}
void SceneGameGuessTheNumber::ButtonBackCallback(eng::Node* /*sender*/) {
    pressButtonUnguarded(kTargetChooser);
}

void SceneGameGuessTheNumber::ButtonMusicCallback(eng::Node* /*sender*/) {
    // Until a question is asked m_targetNumber is 0 and would be spoken as 1. The freeze is not
    // tested, so the number can be repeated while the character flies.
    if (!m_numberAsked) {
        return;
    }
    KelvoAudio::playEffect(kTouchSound);
    // Ends effects still sounding, so that the number is not spoken over them.
    KelvoAudio::stopAllEffects();
    KelvoAudio::playEffect(numberSound(m_targetNumber + 1));
}

void SceneGameGuessTheNumber::onBackKey() {
    ButtonBackCallback(m_back);
}
