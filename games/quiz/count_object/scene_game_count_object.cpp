// Sections: closing table, creation, opening and closing, questions, touch and answers, buttons.
#include "games/quiz/count_object/scene_game_count_object.hpp"

#include "engine/actions.hpp"
#include "engine/c_random.hpp"
#include "engine/log.hpp"
#include "framework/global_var.hpp"
#include "framework/kelvo_audio.hpp"
#include "games/quiz/game_buttons.hpp"

#include <cstdio>
#include <cstdlib>

using namespace quiz::countobject;

namespace {

// Every target this scene closes with has its row here: the two buttons pass theirs to
// pressButtonUnguarded(), and generateSoal() stores the results target before playClosing().
const ClosingRow kClosing[] = {
    {.target = SceneGameCountObject::kTargetMenu, .next = "SceneMenu", .fadeSeconds = kSceneFadeSeconds},
    {.target = SceneGameCountObject::kTargetChooser, .next = "SceneDialogGame", .fadeSeconds = kSceneFadeSeconds},
    {.target = SceneGameCountObject::kTargetResults, .next = "SceneResults", .fadeSeconds = kSceneFadeSeconds},
};

constexpr const char* kBackground = "SceneGameCountObject/Background.png";
constexpr const char* kCaptionPanelImage = "SceneGameCountObject/PanelText.png";
constexpr const char* kFrameImage = "SceneGameCountObject/PanelBenda.png";
constexpr const char* kPanelImage = "SceneGameCountObject/PanelNomer.png";

constexpr float kPulseScale = 1.2f;
constexpr double kPulseUp = 0.2, kPulseDown = 0.3;
constexpr double kRightShrink = 0.5;                   // the other panels leave (back-in)
constexpr double kWrongShrink = 0.2, kWrongGrow = 0.3; // the other panels dip and come back
constexpr double kBannerGrow = 1.0, kBannerFade = 0.25;
// Tag of the layer's pending unfreeze after a wrong answer.
constexpr int kUnfreezeTag = 1;

// Panel p and its numeral pulse once.
eng::Act pulse() {
    // Ends at exactly 1.0, the panels' resting scale, so repeated pulses never drift. The whole
    // pulse takes 0.2 + 0.3 = 0.5 s, less than the 0.6 s freeze after a wrong answer.
    return eng::seq(eng::scaleTo(kPulseUp, kPulseScale), eng::scaleTo(kPulseDown, 1.0f));
}

} // namespace

std::span<const ClosingRow> SceneGameCountObject::closingTable() const {
    return kClosing;
}

// ----- creation -----

void SceneGameCountObject::resetState() {
    m_kindCount = int(kKinds.size());
    m_maxAnswer = kMaxAnswer;
    m_questionNumber = 0;
    m_answer = 0;
    m_askedKind = 0;
    // The picture of number n sits at index n - 1; generateSoal() looks it up the same way.
    // createPictures() reads these paths too, so this has to run before it.
    for (int n = 1; n <= kMaxAnswer; ++n) {
        char path[48];
        std::snprintf(path, sizeof path, "gfx/SceneGameCountObject/%d.png", n);
        m_numeralPaths[std::size_t(n - 1)] = path;
    }
}

void SceneGameCountObject::createPictures() {
    addPicture(kBackground, {512, 384});
    addPicture(kCaptionPanelImage, kCaptionPanel);
    auto caption = eng::Label::create(kFirstCaption, kCaptionFont, kCaptionFontSize, kCaptionBox,
                                      eng::TextAlign::Center, eng::VerticalAlign::Center);
    caption->setAnchor({0.5f, 0.5f});
    caption->setTextColor({0, 0, 0, 255});
    caption->setPosition(kCaption);
    m_caption = eng::addTo(*this, std::move(caption));

    // The objects and numerals made here only hold places: every object shows kind 0 and the
    // panels show 1, 2, 3 until generateSoal() gives them the textures of the first question.
    for (std::size_t i = 0; i < kFrames.size(); ++i) {
        addPicture(kFrameImage, kFrames[i]);
        m_objects[i] = addPictureFromFile(kKinds[0].picture, kFrames[i]);
    }
    for (std::size_t p = 0; p < m_answerPanels.size(); ++p) {
        m_answerPanels[p].panel = addPicture(kPanelImage, kPanels[p]);
        m_answerPanels[p].numeral = addPictureFromFile(m_numeralPaths[p], kPanels[p]);
    }
}

void SceneGameCountObject::createButtons() {
    m_home =
        addButton({quiz::kHomeNormal, quiz::kHomePressed, quiz::kHomePos, &SceneGameCountObject::ButtonHomeCallback});
    m_back =
        addButton({quiz::kBackNormal, quiz::kBackPressed, quiz::kBackPos, &SceneGameCountObject::ButtonBackCallback});
}

// ----- opening and closing -----

void SceneGameCountObject::playOpening() {
    KelvoAudio::playGameTheme();
    KelvoAudio::playEffect("sfx/title_bermain6");
    quiz::slideInHomeAndBack(*m_home, *m_back);
    m_freeze = true;
    // The timer runs on the layer, so the cleanup in afterClosing() also cancels a first question
    // that has not come yet.
    runAction(eng::seq(eng::wait(kFirstQuestion), eng::call([this] { generateSoal(); })));
    afterOpening();
}

void SceneGameCountObject::afterClosing() {
    // The old screen keeps running through the fade: stop its panels, objects and banner too.
    GlobalVar::layerCleanup(this);
    SceneBase::afterClosing();
}

void SceneGameCountObject::closingAudio() {
    KelvoAudio::stopBackgroundMusic();
    KelvoAudio::playMainTheme();
}

// ----- questions -----

void SceneGameCountObject::generateSoal() {
    // Counted before the check, so ten questions are asked and the eleventh call, made after the
    // tenth right answer, goes to the results. That path returns before the unfreeze below, so the
    // freeze set by showBenar() stays on during the closing.
    ++m_questionNumber;
    if (m_questionNumber > kQuestionCount) {
        GlobalVar::resultsGame = kResultsGameCode;
        GlobalVar::resultsStar = 5;
        m_closingTarget = kTargetResults;
        playClosing();
        return;
    }
    m_freeze = false;

    // Three different numbers; one of them is the answer.
    const int a = GlobalVar::getRandom(1, m_maxAnswer);
    // Duplicates are drawn again until the three differ: with a = 4, a b of 4 is redrawn, and c is
    // redrawn while it is 4 or equals b. m_maxAnswer must be at least 3, or the second loop could
    // never end.
    int b = GlobalVar::getRandom(1, m_maxAnswer);
    while (b == a) {
        b = GlobalVar::getRandom(1, m_maxAnswer);
    }
    int c = GlobalVar::getRandom(1, m_maxAnswer);
    while (c == b || c == a) {
        c = GlobalVar::getRandom(1, m_maxAnswer);
    }
    const std::array<int, 3> offered{a, b, c};
    // Picking the answer among the offered numbers guarantees that one panel matches, and their
    // being different guarantees that only one does.
    m_answer = offered[std::size_t(GlobalVar::getRandom(0, 2))];

    // The spoken question; run on the layer so that a closing stops it with everything else.
    KelvoAudio::playEffect("sfx/how_many");
    // m_askedKind is chosen further down, but playNama() reads it only when the wait is over. The
    // wait of 1.25 s is shorter than the 1.5 s before a next question, so the name still belongs
    // to this one.
    runAction(eng::seq(eng::wait(kNameDelay), eng::call([this] { playNama(kNameDelay); })));

    for (std::size_t p = 0; p < m_answerPanels.size(); ++p) {
        AnswerPanel& panel = m_answerPanels[p];
        // A right answer leaves two panels at scale 0, so actions and scales are reset before the
        // new pop-in. Panel 2, for example, swells to 1.2 in 0.4 s; its numeral starts at that
        // moment, and both settle at 1.0 after 0.9 s.
        panel.panel->stopAllActions();
        panel.numeral->stopAllActions();
        panel.panel->setScale(1);
        panel.numeral->setScale(0);
        panel.numeral->setTexture(m_numeralPaths[std::size_t(offered[p] - 1)]);
        // The tag is what onTouchBegan() compares with m_answer, so it must change together with
        // the texture.
        panel.numeral->setTag(offered[p]);
        panel.panel->runAction(
            eng::seq(eng::scaleTo(kPanelPop[p], kPulseScale), eng::backOut(eng::scaleTo(kPanelSettle, 1.0f))));
        panel.numeral->runAction(eng::seq(eng::wait(kPanelPop[p]), eng::backOut(eng::scaleTo(kPanelSettle, 1.0f))));
    }

    m_askedKind = GlobalVar::getRandom(0, m_kindCount - 1);
    // The second kind must differ from the asked one, or the filler objects would be counted too.
    // The redraw needs at least two kinds to end.
    int otherKind = GlobalVar::getRandom(0, m_kindCount - 1);
    while (otherKind == m_askedKind) {
        otherKind = GlobalVar::getRandom(0, m_kindCount - 1);
    }
    char caption[96];
    std::snprintf(caption, sizeof caption, "How many %s are there?", kKinds[std::size_t(m_askedKind)].name);
    m_caption->setString(caption);

    std::array<int, kMaxAnswer> grid{};
    // The first m_answer cells get the asked kind and the rest the other: an answer of 4 fills
    // cells 0 to 3 and leaves 4 to 8. The shuffle afterwards moves the cells but keeps the count;
    // an answer of 9 shows one kind only.
    for (int i = 0; i < kMaxAnswer; ++i) {
        grid[std::size_t(i)] = i < m_answer ? m_askedKind : otherKind;
    }
    randomize(grid.data(), kMaxAnswer);
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        eng::Sprite* object = m_objects[i];
        object->stopAllActions();
        object->setTexture(kKinds[std::size_t(grid[i])].picture);
        object->setScale(0);
        // Read after setTexture(), since the scale depends on the new picture's height. The
        // comparison is strict: a height of 120 still grows to 0.9, 121 only to 0.75.
        const float grown = object->contentSize().height > kTallObjectHeight ? kTallObjectScale : kObjectScale;
        object->runAction(eng::seq(eng::wait(kObjectDelayStep * double(i + 1)), eng::scaleTo(kObjectGrow, grown)));
    }
}

void SceneGameCountObject::randomize(int* values, int n) {
    // Each step swaps the last unsettled place i with a random place from 0 to i, itself included,
    // then leaves i alone. With i = 2 and a draw of 7, j is 7 % 3 = 1, so places 2 and 1 change.
    // For n of 0 or 1 the loop does not run.
    for (int i = n - 1; i >= 1; --i) {
        const int j = eng::crand() % (i + 1);
        swap(values[i], values[j]);
    }
}

void SceneGameCountObject::swap(int& a, int& b) {
    const int t = a;
    a = b;
    b = t;
}

void SceneGameCountObject::playNama(double /*dt*/) {
    const Kind& kind = kKinds[std::size_t(m_askedKind)];
    KelvoAudio::playEffect(kind.nameSound);
    // Started only when the name begins, so the pause before "are there" is counted from the name
    // and not from the start of the question.
    runAction(eng::seq(eng::wait(kind.nameSeconds), eng::call([this] { sAreThere(); })));
}

void SceneGameCountObject::sAreThere() {
    KelvoAudio::playEffect("sfx/are_there");
}

// ----- touch and answers -----

bool SceneGameCountObject::onTouchBegan(const eng::Touch& touch) {
    // Refused while frozen; otherwise the touch is claimed even when it hits no panel.
    if (m_freeze) {
        return false;
    }
    for (std::size_t p = 0; p < m_answerPanels.size(); ++p) {
        if (!m_answerPanels[p].panel->boundingBox().containsPoint(touch.location)) {
            continue;
        }
        // The reactions number the panels from 1, the array from 0. The break below lets one touch
        // give one answer at most.
        const int panel = int(p) + 1;
        if (m_answerPanels[p].numeral->tag() == m_answer) {
            showBenar(panel);
        } else {
            showSalah(panel);
        }
        break;
    }
    return true;
}

void SceneGameCountObject::stopPanelActions() {
    // An answer may come while the panels still pop in. Both would write the scale, and the pop-in, ending
    // later, would bring back the panels a right answer sends away.
    for (AnswerPanel& each : m_answerPanels) {
        each.panel->stopAllActions();
        each.numeral->stopAllActions();
    }
}

void SceneGameCountObject::showBenar(int panel) {
    if (panel < 1 || panel > 3) {
        return;
    }
    // Stays set until generateSoal() clears it for the next question, so a question can be
    // answered rightly only once and only one next question is scheduled.
    m_freeze = true;
    // A wrong touch before this question (the one before the first question is always wrong) may still have its
    // unfreeze pending; it must not open the pause before the next question to a second answer.
    stopActionByTag(kUnfreezeTag);
    // One draw selects both, so the cheer and the banner text carry the same number.
    const int r = GlobalVar::getRandom(1, 4);
    char sound[16];
    std::snprintf(sound, sizeof sound, "sfx/win%d", r);
    KelvoAudio::playEffect(sound);
    char path[48];
    std::snprintf(path, sizeof path, "gfx/SceneGameMemory/TextWin%d.png", r);
    auto banner = eng::Sprite::create(path);
    banner->setPosition(512, 384);
    banner->setScale(0);
    // Growing and fading take 1.25 s, so the banner has removed itself before the next question at
    // 1.5 s. All of this is set up before addChild(), because the move gives the banner away.
    banner->runAction(
        eng::seq(eng::backOut(eng::scaleTo(kBannerGrow, 1.0f)), eng::fadeOut(kBannerFade), eng::removeSelf()));
    addChild(std::move(banner));

    // Must come before the loop; called after it, it would stop the reactions just started.
    stopPanelActions();
    for (int p = 1; p <= 3; ++p) {
        AnswerPanel& each = m_answerPanels[std::size_t(p - 1)];
        if (p == panel) {
            each.panel->runAction(pulse());
            each.numeral->runAction(pulse());
        } else {
            // These panels stay at scale 0 until generateSoal() restores them.
            each.panel->runAction(eng::backIn(eng::scaleTo(kRightShrink, 0.0f)));
            each.numeral->runAction(eng::backIn(eng::scaleTo(kRightShrink, 0.0f)));
        }
    }
    runAction(eng::seq(eng::wait(kNextQuestion), eng::call([this] { generateSoal(); })));
}

void SceneGameCountObject::showSalah(int panel) {
    if (panel < 1 || panel > 3) {
        return;
    }
    m_freeze = true;
    // Each wrong answer freezes for its own full pause: an earlier one's unfreeze is dropped.
    stopActionByTag(kUnfreezeTag);
    runAction(eng::seq(eng::wait(kWrongPause), eng::call([this] { unfreeze(); })).withTag(kUnfreezeTag));
    KelvoAudio::playEffect("sfx/wrong");
    stopPanelActions();
    for (int p = 1; p <= 3; ++p) {
        AnswerPanel& each = m_answerPanels[std::size_t(p - 1)];
        if (p == panel) {
            each.panel->runAction(pulse());
            each.numeral->runAction(pulse());
        } else {
            // Down and back takes 0.5 s, so the panels are at full size again when the freeze ends
            // at 0.6 s and the same choices can be touched.
            const auto dip = eng::seq(eng::scaleTo(kWrongShrink, 0.0f), eng::scaleTo(kWrongGrow, 1.0f));
            each.panel->runAction(dip);
            each.numeral->runAction(dip);
        }
    }
}

// ----- buttons -----

void SceneGameCountObject::ButtonHomeCallback(eng::Node* /*sender*/) {
    pressButtonUnguarded(kTargetMenu);
}
void SceneGameCountObject::ButtonBackCallback(eng::Node* /*sender*/) {
    pressButtonUnguarded(kTargetChooser);
}
void SceneGameCountObject::onBackKey() {
    // Takes the same path as the on-screen Back button, so both lead to the game chooser.
    ButtonBackCallback(m_back);
}
