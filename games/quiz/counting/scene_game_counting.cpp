// Sections: closing table, creation, opening and closing, questions, touch, buttons.
#include "games/quiz/counting/scene_game_counting.hpp"

#include "engine/actions.hpp"
#include "engine/log.hpp"
#include "engine/particles.hpp"
#include "framework/global_var.hpp"
#include "framework/kelvo_audio.hpp"
#include "framework/kelvo_res.hpp"
#include "games/quiz/game_buttons.hpp"

#include <cstdio>
#include <string>

using namespace quiz::counting;

namespace {

// Runs ten counting rounds in which each touched object shows and speaks the next number.
// afterOpening asks the first question through getSoal; a touch goes from onTouchBegan to
// countObject and on to cekCounter, which after the last object lights a star and schedules
// getSoal again. m_questionNumber rises when a question starts and m_objectCount as soon as one is
// complete, so they agree during a question and the object count is one ahead in the pause. The
// eleventh getSoal call writes the result and closes.
const ClosingRow kClosing[] = {
    {.target = SceneGameCounting::kTargetMenu, .next = "SceneMenu", .fadeSeconds = kSceneFadeSeconds},
    {.target = SceneGameCounting::kTargetChooser, .next = "SceneDialogGame", .fadeSeconds = kSceneFadeSeconds},
    {.target = SceneGameCounting::kTargetResults, .next = "SceneResults", .fadeSeconds = kSceneFadeSeconds},
};

const PictureRow kPictures[] = {
    {.image = "SceneGameCounting/Background.png", .pos = {512, 384}},
    {.image = "SceneGameCounting/PanelBintang.png", .pos = {512, 663}},
    {.image = "SceneGameCounting/BintangMati.png", .pos = {513, 678}},
    {.image = "SceneGameCounting/Box.png", .pos = {512, 342}},
};

// addPicture is given the name without gfx/, the particle settings the whole path to the same
// picture, so a renamed picture needs both lines changed.
constexpr const char* kStarItem = "SceneGameCounting/BintangItem.png";
constexpr const char* kStarParticle = "gfx/SceneGameCounting/BintangItem.png";
constexpr int kObjectZ = 2;
constexpr int kParticleZ = 10;

std::string numeralPath(int n) {
    char path[48];
    std::snprintf(path, sizeof path, "gfx/SceneGameCounting/%d.png", n);
    return path;
}

std::string numberSound(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "sfx/%d", n);
    return name;
}

} // namespace

std::span<const ClosingRow> SceneGameCounting::closingTable() const {
    return kClosing;
}

// ----- creation -----

void SceneGameCounting::resetState() {
    // getSoal raises the question number but not this count, so both stand at 1 when the first
    // question is shown.
    m_objectCount = 1;
    m_tapCount = 0;
    m_questionNumber = 0;
}

void SceneGameCounting::createPictures() {
    for (const PictureRow& row : kPictures) {
        addPicture(row);
    }
    // All ten slots exist from the start without a picture; getSoal dresses the first n of them
    // for question n and reuses them later.
    for (auto& object : m_objects) {
        object = eng::addTo(*this, eng::Sprite::createEmpty(), kObjectZ);
    }
    for (std::size_t i = 0; i < m_starItems.size(); ++i) {
        // Each star gets its final tilt here and is merely hidden. cekCounter later changes
        // visibility and scale, so the rotation set now is the one it lights up with.
        eng::Sprite* star = addPicture(kStarItem, kStars[i].pos);
        star->setScale(kStarScale);
        star->setRotation(kStars[i].rotation);
        star->setVisible(false);
        m_starItems[i] = star;
    }
}

void SceneGameCounting::createButtons() {
    m_home = addButton({quiz::kHomeNormal, quiz::kHomePressed, quiz::kHomePos, &SceneGameCounting::ButtonHomeCallback});
    m_back = addButton({quiz::kBackNormal, quiz::kBackPressed, quiz::kBackPos, &SceneGameCounting::ButtonBackCallback});
}

// ----- opening and closing -----

void SceneGameCounting::playOpening() {
    KelvoAudio::playGameTheme();
    KelvoAudio::playEffect("sfx/title_bermain4");
    quiz::slideInHomeAndBack(*m_home, *m_back);
    m_freeze = true;
    // Follows in the same call, so the first objects grow while Home and Back are still waiting to
    // slide in.
    afterOpening();
}

void SceneGameCounting::afterOpening() {
    m_freeze = false;
    getSoal();
}

void SceneGameCounting::playClosing() {
    m_freeze = true;
    // The cheer is cut again by the closing's stop of all effects.
    KelvoAudio::playEffect("sfx/applause");
    afterClosing();
}

void SceneGameCounting::afterClosing() {
    KelvoAudio::stopBackgroundMusic();
    KelvoAudio::playMainTheme();
    // The old screen keeps running through the fade: stop its objects and stars too.
    GlobalVar::layerCleanup(this);
    SceneBase::afterClosing();
}

// ----- questions -----

eng::Vec2 SceneGameCounting::posisi(int row, int index) {
    // The row is zero-based: question 3 asks for row 2 with indexes 0 to 2. An index above the row
    // would reach an entry the table leaves unfilled, so such a request gets the middle of the
    // screen.
    if (row < 0 || row >= kQuestionCount || index < 0 || index > row) {
        ENG_LOG(Warning, "COUNTING", "no place for object %d of %d", index, row + 1);
        return {512, 384};
    }
    return kPositions[std::size_t(row)][std::size_t(index)];
}

void SceneGameCounting::getSoal() {
    ++m_questionNumber;
    // Tested before the object count, because after question 10 both counters reach 11. Result and
    // target are written before playClosing, which runs on into afterClosing within the same call.
    if (m_questionNumber > kQuestionCount) {
        GlobalVar::resultsStar = 5;
        GlobalVar::resultsGame = kResultsGameCode;
        m_closingTarget = kTargetResults;
        playClosing();
        return;
    }
    m_tapCount = 0;
    const int n = m_objectCount;
    if (n < 1 || n > kQuestionCount) {
        ENG_LOG(Warning, "COUNTING", "no question with %d objects", n);
        return;
    }
    const Question& question = kQuestions[std::size_t(n - 1)];
    for (int i = 0; i < n; ++i) {
        eng::Sprite* object = m_objects[std::size_t(i)];
        // A reused slot still has the numeral's scale of 1 and may still be turning. Clearing
        // actions, scale and rotation first lets the full turn end upright at the new question's
        // scale.
        object->stopAllActions();
        object->setTexture(question.picture);
        object->setScale(0);
        object->setRotation(0);
        object->setPosition(posisi(n - 1, i));
        object->runAction(eng::together(eng::scaleTo(kObjectGrow, question.scale), eng::rotateBy(kObjectGrow, 360)));
        // Replaces kCountedTag on reused slots; otherwise their touches would be passed over and
        // the question could not be completed.
        object->setTag(i);
    }
}

void SceneGameCounting::cekCounter() {
    if (m_tapCount != m_objectCount) {
        return;
    }
    KelvoAudio::playEffect("sfx/star");
    ++m_objectCount;
    // Scheduled ahead of the star index check, so the game moves on even when no star can be lit.
    runAction(eng::seq(eng::wait(kNextQuestion), eng::call([this] { getSoal(); })));

    const int starIndex = m_questionNumber - 1;
    if (starIndex < 0 || starIndex >= kQuestionCount) {
        return;
    }
    eng::Sprite* star = m_starItems[std::size_t(starIndex)];
    star->setVisible(true);
    star->setScale(0);
    // Grows from 0 to 1.5 and settles at 1.07 in two steps of 0.25 s, so the pop is over before
    // the next question comes at 1 s.
    star->runAction(eng::seq(eng::backOut(eng::scaleTo(kStarPop, kStarPopScale)), eng::scaleTo(kStarPop, kStarScale)));

    eng::ParticleSettings burst = eng::flowerPreset();
    burst.texturePath = kStarParticle;
    burst.duration = 0.2f;
    burst.speed = 50.5f;
    burst.totalParticles = 5;
    auto particles = eng::ParticleSystem::create(burst);
    particles->setPosition(kStars[std::size_t(starIndex)].pos);
    addChild(std::move(particles), kParticleZ);
}

// ----- touch -----

bool SceneGameCounting::onTouchBegan(const eng::Touch& touch) {
    if (m_freeze) {
        return false;
    }
    // The slots of the question on screen: question k shows k objects.
    const int shown = m_questionNumber < kQuestionCount ? m_questionNumber : kQuestionCount;
    // The bound comes from the question number because m_objectCount is already one higher during
    // the pause. The cap at 10 matters once getSoal has counted to 11.
    for (int i = 0; i < shown; ++i) {
        eng::Sprite* object = m_objects[std::size_t(i)];
        // Waiting slots carry tags 0 to 9 and counted ones 100, so a counted object lets the touch
        // through to a later slot. The break limits a touch to one object.
        if (object->tag() < 11 && object->boundingBox().containsPoint(touch.location)) {
            countObject(*object);
            break;
        }
    }
    return true;
}

void SceneGameCounting::countObject(eng::Sprite& object) {
    // Raised first, so numeral and voice start at 1: in question 3, touching slots 2, 0 and 1
    // turns them into 1, 2 and 3.
    ++m_tapCount;
    // A touch during the object's entrance ends it, so that the numeral stands upright at its own size.
    object.stopAllActions();
    object.setRotation(0);
    object.runAction(eng::rotateBy(kCountTurn, 360));
    object.setTexture(numeralPath(m_tapCount));
    object.setScale(1.0f);
    KelvoAudio::playEffect(numberSound(m_tapCount));
    // Keeps a second touch from counting the same object again.
    object.setTag(kCountedTag);
    cekCounter();
}

// ----- buttons -----

void SceneGameCounting::ButtonHomeCallback(eng::Node* /*sender*/) {
    pressButtonUnguarded(kTargetMenu);
}
void SceneGameCounting::ButtonBackCallback(eng::Node* /*sender*/) {
    pressButtonUnguarded(kTargetChooser);
}
void SceneGameCounting::onBackKey() {
    ButtonBackCallback(m_back);
}
