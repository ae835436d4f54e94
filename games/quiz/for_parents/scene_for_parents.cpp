// Sections: closing table, creation, opening and closing, entries, buttons.
#include "games/quiz/for_parents/scene_for_parents.hpp"

#include "engine/actions.hpp"
#include "engine/log.hpp"
#include "framework/choreography.hpp"
#include "framework/global_var.hpp"
#include "framework/kelvo_audio.hpp"

#include <cstdio>
#include <string>

using namespace quiz::parents;

namespace {

// Asks for three numbers in the order shown and opens the way to the settings dialog when the
// entries match. An answer button goes through pressAnswer to enterValue, which stores the value
// and calls check; Undo takes one value back and calls check as well. check works out the buttons
// afresh from m_entryCount and m_enteredValues, so both must be up to date before it runs. An
// empty place holds -1, which no button enters. resetState has to come before createPictures,
// because the question pictures are chosen from the drawn values.
const ClosingRow kClosing[] = {
    {.target = SceneForParents::kTargetMenu, .next = "SceneMenu"},
    {.target = SceneForParents::kTargetSettings, .next = "SceneDialogSettings"},
};

std::string questionPath(int value) {
    char path[48];
    std::snprintf(path, sizeof path, "gfx/SceneForParents/Quest%d.png", value);
    return path;
}

std::string entryPath(int value) {
    char path[48];
    std::snprintf(path, sizeof path, "gfx/SceneForParents/Text%d.png", value);
    return path;
}

} // namespace

std::span<const ClosingRow> SceneForParents::closingTable() const {
    return kClosing;
}

// ----- creation -----

void SceneForParents::resetState() {
    m_entryCount = 0;
    for (int i = 0; i < kEntryCount; ++i) {
        m_questionValues[std::size_t(i)] = GlobalVar::getRandom(kLowest, kHighest);
        m_enteredValues[std::size_t(i)] = -1;
    }
    // Redraws the first number until it differs from the second, so 4, 4, 2 may become 1, 4, 2.
    // The third stays as drawn: 2, 4, 2 and 1, 4, 4 can both be asked.
    while (m_questionValues[0] == m_questionValues[1]) {
        m_questionValues[0] = GlobalVar::getRandom(kLowest, kHighest);
    }
}

void SceneForParents::createPictures() {
    addPicture("BackgroundBox.png", {512, 384});
    // Box, panel and title are kept for the pop in playOpening; the background is not, and stands
    // at full size from the start.
    m_box = addPicture("Box.png", {512, 384});
    m_panel = addPicture("SceneForParents/PanelPersetujuan.png", {512, 443});
    m_title = addPicture("SceneForParents/TextKhususOrangTua.png", {512, 666});
    for (std::size_t i = 0; i < kEntryCount; ++i) {
        m_questionPictures[i] = addPictureFromFile(questionPath(m_questionValues[i]), kQuestionPictures[i]);
    }
    for (std::size_t i = 0; i < kEntryCount; ++i) {
        auto slot = eng::Sprite::createEmpty();
        slot->setPosition(kEntrySlots[i]);
        m_entrySlots[i] = eng::addTo(*this, std::move(slot));
    }
}

void SceneForParents::createButtons() {
    using S = SceneForParents;
    m_close = addButton({"ButtonClose1.png", "ButtonClose2.png", kCloseButton, &S::ButtonCloseCallback});
    // The index ties letter, place and callback together: entry 0 is A, which enters 1. Reordering
    // one of the arrays alone would make a button enter another letter's number.
    const Callback answers[5] = {&S::ButtonAnswerACallback, &S::ButtonAnswerBCallback, &S::ButtonAnswerCCallback,
                                 &S::ButtonAnswerDCallback, &S::ButtonAnswerECallback};
    for (std::size_t i = 0; i < m_answers.size(); ++i) {
        const std::string normal = std::string("SceneForParents/ButtonAnswer") + kAnswerLetters[i] + "1.png";
        const std::string pressed = std::string("SceneForParents/ButtonAnswer") + kAnswerLetters[i] + "2.png";
        m_answers[i] = addTwoImageButton(normal, pressed, kAnswerButtons[i], bind(answers[i]));
    }
    m_open = addButton(
        {"SceneForParents/ButtonOpen1.png", "SceneForParents/ButtonOpen2.png", kOpenButton, &S::ButtonOpenCallback});
    m_undo = addButton(
        {"SceneForParents/ButtonUndo1.png", "SceneForParents/ButtonUndo2.png", kUndoButton, &S::ButtonUndoCallback});
    // Open lies almost exactly on button C (512, 278 against 512, 277), so check shows either Open
    // or the answers, not both.
    m_open->setVisible(false);
    m_undo->setVisible(false);
}

// ----- opening and closing -----

void SceneForParents::playOpening() {
    KelvoAudio::playMainTheme();
    m_freeze = true;
    const auto pop = [](eng::Node* node, double delay) {
        // Set before the delay starts, so that a node does not stand at full size while it waits
        // for its pop.
        node->setScale(0);
        node->runAction(popIn(delay, kPopTime));
    };
    pop(m_box, kPopPanels);
    pop(m_title, kPopPanels);
    pop(m_panel, kPopPanels);
    pop(m_close, kPopClose);
    for (eng::Sprite* picture : m_questionPictures) {
        pop(picture, kPopQuestions);
    }
    for (eng::Sprite* slot : m_entrySlots) {
        pop(slot, kPopEntries);
    }
    for (eng::Button* answer : m_answers) {
        pop(answer, kPopAnswers);
    }
    // Undo gets its pop while still hidden, to have its full scale once an entry shows it. This
    // last group ends 1 s after the start: 0.5 s delay and 0.5 s pop. Open is left out and keeps
    // the scale it was created with.
    pop(m_undo, kPopAnswers);
    afterOpening();
}

void SceneForParents::closingAudio() {
    KelvoAudio::playEffect(kTouchSound);
}

// ----- entries -----

void SceneForParents::pressAnswer(int value) {
    if (m_freeze) {
        return;
    }
    KelvoAudio::playEffect(kTouchSound);
    enterValue(value);
}

void SceneForParents::enterValue(int value) {
    if (m_entryCount >= kEntryCount) {
        // A..E are disabled at three entries; nothing else may write past the last slot.
        ENG_LOG(Warning, "PARENTS", "entry %d ignored: all %d entries are made", value, kEntryCount);
        return;
    }
    // The count before the raise is the free slot: with two entries made, the third goes to index
    // 2 and the count becomes 3.
    const int i = m_entryCount;
    ++m_entryCount;
    m_enteredValues[std::size_t(i)] = value;
    eng::Sprite* slot = m_entrySlots[std::size_t(i)];
    // Undo hides a slot, so a slot used again has to be shown again.
    slot->setVisible(true);
    slot->setTexture(entryPath(value));
    check();
}

bool SceneForParents::isPassed() const {
    // Compares place by place: for the question 2, 5, 2 the entries 5, 2, 2 fail, and so do 2 and
    // 5 alone, because the third place still holds -1.
    return m_enteredValues == m_questionValues;
}

void SceneForParents::check() {
    m_undo->setVisible(m_entryCount > 0);
    // Three wrong entries leave the answers visible but disabled; three right ones hide them and
    // show Open. Undo stays visible in both cases, and using it after a pass hides Open and brings
    // the answers back.
    const bool full = m_entryCount >= kEntryCount;
    for (eng::Button* answer : m_answers) {
        answer->setEnabled(!full);
    }
    const bool passed = isPassed();
    m_open->setVisible(passed);
    for (eng::Button* answer : m_answers) {
        answer->setVisible(!passed);
    }
}

// ----- buttons -----

void SceneForParents::ButtonAnswerACallback(eng::Node* /*sender*/) {
    pressAnswer(1);
}
void SceneForParents::ButtonAnswerBCallback(eng::Node* /*sender*/) {
    pressAnswer(2);
}
void SceneForParents::ButtonAnswerCCallback(eng::Node* /*sender*/) {
    pressAnswer(3);
}
void SceneForParents::ButtonAnswerDCallback(eng::Node* /*sender*/) {
    pressAnswer(4);
}
void SceneForParents::ButtonAnswerECallback(eng::Node* /*sender*/) {
    pressAnswer(5);
}

void SceneForParents::ButtonUndoCallback(eng::Node* /*sender*/) {
    if (m_freeze) {
        return;
    }
    KelvoAudio::playEffect(kTouchSound);
    if (m_entryCount <= 0) {
        ENG_LOG(Warning, "PARENTS", "nothing to undo");
        return;
    }
    // Lowered first, so that it points at the last filled slot: from three entries, slot 2 is
    // emptied. Writing -1 there makes isPassed fail again.
    --m_entryCount;
    m_entrySlots[std::size_t(m_entryCount)]->setVisible(false);
    m_enteredValues[std::size_t(m_entryCount)] = -1;
    if (m_entryCount == 0) {
        m_undo->setVisible(false);
    }
    check();
}

void SceneForParents::ButtonOpenCallback(eng::Node* /*sender*/) {
    if (m_freeze) {
        return;
    }
    KelvoAudio::playEffect(kTouchSound);
    m_closingTarget = kTargetSettings;
    playClosing();
}

void SceneForParents::ButtonCloseCallback(eng::Node* /*sender*/) {
    if (m_freeze) {
        return;
    }
    KelvoAudio::playEffect(kTouchSound);
    m_closingTarget = kTargetMenu;
    playClosing();
}

void SceneForParents::onBackKey() {
    // Goes through the Close callback, so the key obeys the freeze and clicks as the button does.
    ButtonCloseCallback(m_close);
}
