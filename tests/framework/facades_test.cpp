// KelvoAudio, KelvoRes and GlobalVar's helpers.
#include "engine/label.hpp"
#include "framework/kelvo_res.hpp"
#include "tests/scenes/app_fixture.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

using apptest::AppHarness;
using apptest::LogCapture;

namespace {

// ----- audio -----

TEST(KelvoAudio, EffectsAppendTheExtensionAndRespectTheEffectSwitch) {
    AppHarness app;
    const eng::SoundId id = KelvoAudio::playEffect("sfx/touch", false);
    EXPECT_NE(id, eng::kNoSound);
    EXPECT_EQ(app.effects(), std::vector<std::string>{"sfx/touch.ogg"});

    KelvoAudio::setEffectEnabled(false);
    // The events of the first effect are dropped here, so the empty list below speaks for the call
    // made with the switch off.
    app.h().clearEvents();
    EXPECT_EQ(KelvoAudio::playEffect("sfx/touch", true), eng::kNoSound);
    EXPECT_TRUE(app.effects().empty());
    KelvoAudio::playBackgroundMusic("sfx/theme", true);
    EXPECT_TRUE(KelvoAudio::isBackgroundMusicPlaying()) << "music is not an effect";
}

TEST(KelvoAudio, SoundNamesOfAnyLengthReachThePlayerWhole) {
    AppHarness app;
    // The extension adds four characters: 1019 gives 1023, 1020 gives 1024, so the first two
    // lengths lie on either side of what a 1024-byte buffer holds with its terminator. The third
    // is far beyond it.
    for (std::size_t length : {1019u, 1020u, 5000u}) {
        app.h().clearEvents();
        // "sfx/" takes four characters, so the filler is four shorter and the whole name has the
        // wanted length.
        const std::string name = "sfx/" + std::string(length - 4, 'a');
        KelvoAudio::playEffect(name);
        KelvoAudio::playBackgroundMusic(name, false);
        // From the second round on, the music of the round before may still be playing. The count
        // of two shows that playBackgroundMusic replaces it without an event for the stop, unlike
        // the game themes below.
        const auto sounds = app.events("sound");
        ASSERT_EQ(sounds.size(), 2u);
        EXPECT_EQ(sounds[0].name, name + ".ogg") << length;
        EXPECT_EQ(sounds[1].name, name + ".ogg") << length;
    }
}

TEST(KelvoAudio, ThemesFollowTheMusicSwitchAndMainThemeLeavesAPlayingTuneAlone) {
    AppHarness app;
    // With the switch off, the theme calls must return before they touch the player: not even a
    // stop may appear in the event list.
    KelvoAudio::setMusicEnabled(false);
    KelvoAudio::playMainTheme();
    KelvoAudio::playGameTheme();
    KelvoAudio::playGameTheme(2);
    EXPECT_TRUE(app.events("sound").empty());
    KelvoAudio::playBackgroundMusic("sfx/theme", true);
    EXPECT_EQ(app.count("sound", "sfx/theme.ogg", "music"), 1) << "playBackgroundMusic ignores the switch";

    KelvoAudio::setMusicEnabled(true);
    KelvoAudio::stopBackgroundMusic();
    // This tune has to be playing before the main theme is asked for, because playMainTheme acts
    // on whether music is playing and not on which tune it is.
    KelvoAudio::playGameTheme();
    app.h().clearEvents();
    KelvoAudio::playMainTheme();
    EXPECT_TRUE(app.events("sound").empty()) << "the game tune keeps playing";

    // The number becomes part of the file name: 3 plays gameplay3.
    KelvoAudio::playGameTheme(3);
    EXPECT_EQ(app.count("sound", "", "music-stop"), 1) << "a game theme restarts";
    EXPECT_EQ(app.count("sound", "sfx/gameplay3.ogg", "music"), 1);
    app.h().clearEvents();
    // Two arguments are the ends of a range from which the tune is drawn, both included, so any of
    // the three names is right. The restart gives two events, the stop and then the new tune,
    // which is why the name is read at index 1.
    KelvoAudio::playGameTheme(1, 3);
    const auto sounds = app.events("sound");
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_TRUE(sounds[1].name == "sfx/gameplay1.ogg" || sounds[1].name == "sfx/gameplay2.ogg" ||
                sounds[1].name == "sfx/gameplay3.ogg")
        << sounds[1].name;
}

// The first three fields are the input of one fade; steps is the expected number of volume
// changes, worked out by hand and not by the code under test.
struct FadeCase {
    float seconds, from, target;
    int steps;
};

class VolumeFade : public ::testing::TestWithParam<FadeCase> {};

TEST_P(VolumeFade, StepsEveryPointZeroSixSecondsAndLogsEachStep) {
    AppHarness app;
    // The fade's own lines, whatever their level.
    std::vector<std::string> lines;
    // The sink holds a reference to lines, so the previous one must be back before this function
    // returns. Keep ASSERT macros out of the stretch up to the restore: they return early and
    // would leave a sink pointing at a dead vector.
    const eng::LogSink previous = eng::setLogSink([&](eng::LogLevel, std::string_view tag, std::string_view message) {
        if (tag == "AUDIO") {
            lines.emplace_back(message);
        }
    });
    // setVolume is given just the target and starts from the player's current volume, so that has
    // to be set first. The event this causes is cleared before the fade begins.
    eng::engine().sound().setMusicVolume(GetParam().from);
    auto layer = eng::Layer::create();
    auto scene = eng::Scene::create("Fade");
    scene->addChild(layer);
    // The fade runs as an action on the layer, so the layer must belong to the running scene for
    // time to move it on.
    app.h().run(scene);
    app.h().step();
    app.h().clearEvents();

    KelvoAudio::setVolume(*layer, GetParam().seconds, GetParam().target);
    // Both values are static, shared by whatever fade was started last, and are read before a
    // frame has passed. For 0.2 to 0.8 in 8 steps the size is 0.075; it carries no sign, whichever
    // way the volume goes.
    EXPECT_EQ(KelvoAudio::totalUpdate, GetParam().steps);
    EXPECT_FLOAT_EQ(KelvoAudio::difPerUpdate, std::fabs(GetParam().from - GetParam().target) / GetParam().steps);
    // The extra 0.1 s is longer than one interval, so a step too many would be caught: with 16
    // steps the time runs to 1.06 s, and a seventeenth would come at 1.02 s.
    app.h().advance(0.06 * GetParam().steps + 0.1);
    std::vector<double> times;
    for (const auto& e : app.events("sound")) {
        if (e.op == "music-volume") {
            times.push_back(e.t);
        }
    }
    // Restored ahead of the first ASSERT, so a failing case can't leave the sink behind for later
    // tests.
    eng::setLogSink(previous);
    ASSERT_EQ(times.size(), static_cast<std::size_t>(GetParam().steps));
    // Taking the advanced time off the clock gives the moment the fade began. The first change
    // comes one interval after it, not at once, give or take a frame.
    EXPECT_NEAR(times.front() - (app.h().time() - 0.06 * GetParam().steps - 0.1), 0.06, apptest::kFrame);
    EXPECT_NEAR(eng::engine().sound().musicVolume(), GetParam().target, 1e-4);

    // "Diff = " once with the step size, then "Volume = " after every step with the volume read back.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(GetParam().steps) + 1);
    char diff[64];
    std::snprintf(diff, sizeof diff, "Diff = %f",
                  static_cast<double>(std::fabs(GetParam().from - GetParam().target) / GetParam().steps));
    EXPECT_EQ(lines.front(), diff);
    char last[64];
    // The expected text is built from the volume the player reports, not from the target, since
    // the sum of the float steps may miss the target by a little.
    std::snprintf(last, sizeof last, "Volume = %f", static_cast<double>(eng::engine().sound().musicVolume()));
    EXPECT_EQ(lines.back(), last);
    // Index 0 holds the "Diff" line. rfind with position 0 can match just at the start, which
    // makes it a prefix test.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].rfind("Volume = ", 0), 0u) << lines[i];
    }
}

// The step count is the duration divided by 0.06, cut to a whole number, and at least 1: 1.0 gives
// 16.67 and so 16, 0.5 gives 8.33 and so 8, 0.05 gives 0 and is raised to 1. Equal volumes still
// take one step, of size 0.
INSTANTIATE_TEST_SUITE_P(KelvoAudio, VolumeFade,
                         ::testing::Values(FadeCase{0.05f, 1.0f, 0.0f, 1}, FadeCase{1.0f, 1.0f, 0.0f, 16},
                                           FadeCase{0.5f, 0.2f, 0.8f, 8}, FadeCase{0.0f, 0.5f, 0.5f, 1},
                                           // Durations no fade can have: one step straight to the target.
                                           FadeCase{-2.0f, 1.0f, 0.25f, 1},
                                           FadeCase{std::numeric_limits<float>::quiet_NaN(), 0.75f, 0.0f, 1}));

TEST(KelvoAudio, StoppingTheLayersActionsEndsTheFadeWhereItIs) {
    AppHarness app;
    auto layer = eng::Layer::create();
    auto scene = eng::Scene::create("Fade");
    scene->addChild(layer);
    app.h().run(scene);
    app.h().step();
    KelvoAudio::setVolume(*layer, 1.0f, 0.0f);
    // From a volume of 1 the 16 steps are 0.0625 each. At most five fit into 0.3 s, which leaves
    // about 0.69, inside the bounds checked at the end.
    app.h().advance(0.3);
    layer->stopAllActions();
    const float reached = eng::engine().sound().musicVolume();
    // One more second would have carried a living fade to 0, so an unchanged volume proves that it
    // ended with the layer's actions.
    app.h().advance(1.0);
    EXPECT_FLOAT_EQ(eng::engine().sound().musicVolume(), reached);
    EXPECT_GT(reached, 0.5f);
    EXPECT_LT(reached, 1.0f);
}

// ----- pictures -----

TEST(KelvoRes, MissingPictureGivesTheVisiblePlaceholderWithAWarningNamingIt) {
    AppHarness app;
    LogCapture log;
    // The name is given relative to the picture folder; the sprite keeps the full path with "gfx/"
    // in front even though nothing was loaded from it.
    eng::SpritePtr sprite = KelvoRes::createSprite("Nowhere/Missing.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->imagePath(), "gfx/Nowhere/Missing.png");
    ASSERT_NE(sprite->texture(), nullptr);
    EXPECT_TRUE(sprite->texture()->isPlaceholder());
    EXPECT_GT(sprite->contentSize().width, 0);
    EXPECT_TRUE(log.contains("gfx/Nowhere/Missing.png"));
}

// ----- GlobalVar -----

TEST(GlobalVar, RandomDrawsCoverTheirRangeAndAReversedRangeIsSwapped) {
    AppHarness app;
    LogCapture log;
    std::set<int> seen;
    // With even draws, the chance that 200 of them miss one of five values is about 2 in 10^19, so
    // the exact set can be demanded without a fixed seed.
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(GlobalVar::getRandom(3, 3), 3);
        seen.insert(GlobalVar::getRandom(1, 5));
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5}));
    for (int i = 0; i < 50; ++i) {
        // The ends are exchanged, so the draw is from 7 to 9, while the warning quotes the
        // arguments in the order they were given.
        const int v = GlobalVar::getRandom(9, 7);
        EXPECT_TRUE(v >= 7 && v <= 9) << v;
    }
    EXPECT_TRUE(log.contains("getRandom(9, 7)"));
}

TEST(GlobalVar, RandomLettersClampToTheAlphabet) {
    AppHarness app;
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        // The bounds are clamped to 0 and 25, which makes this a draw over the whole alphabet;
        // 2000 draws leave practically no chance of a missing letter.
        seen.insert(GlobalVar::getRandomHuruf(-4, 40));
    }
    EXPECT_EQ(seen.size(), 26u);
    EXPECT_EQ(*seen.begin(), "A");
    EXPECT_EQ(*seen.rbegin(), "Z");
    // When both bounds lie past the same end they fall together on its letter: 30 and 40 become
    // 25, which is "Z".
    EXPECT_EQ(GlobalVar::getRandomHuruf(30, 40), "Z");
    EXPECT_EQ(GlobalVar::getRandomHuruf(-9, -2), "A");
    EXPECT_EQ(GlobalVar::getRandomHuruf(2, 2), "C");
}

TEST(GlobalVar, ShuffleKeepsTheValuesAndLeavesShortArraysAlone) {
    AppHarness app;
    int one[1] = {42};
    GlobalVar::shuffle(one, 1);
    EXPECT_EQ(one[0], 42);
    int values[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    bool moved = false;
    // The array isn't reset, so a round shuffles what the last one left. The sorted copy proves
    // that no value was lost or doubled, and moved needs one displaced value in five rounds, as a
    // single shuffle may by chance change nothing.
    for (int round = 0; round < 5; ++round) {
        GlobalVar::shuffle(values, 10);
        int sorted[10];
        std::copy(values, values + 10, sorted);
        std::sort(sorted, sorted + 10);
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(sorted[i], i);
            moved |= values[i] != i;
        }
    }
    EXPECT_TRUE(moved);
}

TEST(GlobalVar, TimerAndZeroPaddedLabels) {
    AppHarness app;
    auto label = eng::Label::create("unchanged", "fonts/none.ttf", 20);
    const std::pair<int, const char*> timers[] = {{59, "00:59"}, {600, "10:00"}, {3599, "59:59"},
                                                  {65, "01:05"}, {605, "10:05"}, {0, "00:00"}};
    for (const auto& [seconds, text] : timers) {
        GlobalVar::setLabelTimer(label.get(), seconds);
        EXPECT_EQ(label->string(), text) << seconds;
    }
    struct PadCase {
        int value, digits;
        const char* text;
    };
    // The digit count is a minimum width: 7 with 3 gets two zeros, while 1234 with 3 is shown
    // whole.
    const PadCase pads[] = {{7, 3, "007"},       {1234, 3, "1234"}, {-5, 3, "00-5"},      {99, 6, "000099"},
                            {10000, 5, "10000"}, {7, 1, "7"},       {123456, 6, "123456"}};
    for (const PadCase& c : pads) {
        GlobalVar::setLabelWithValue(label.get(), c.value, c.digits);
        EXPECT_EQ(label->string(), c.text) << c.value << " with " << c.digits;
    }
    // 7 and 0 lie just outside the accepted 1 to 6. The label must still show the text of the
    // table's last row, so a change to that row has to be repeated in the check below.
    GlobalVar::setLabelWithValue(label.get(), 5, 7);
    GlobalVar::setLabelWithValue(label.get(), 5, 0);
    EXPECT_EQ(label->string(), "123456") << "other digit counts leave the label";
}

TEST(GlobalVar, LanguageIsKeptUnderUserLang) {
    AppHarness app;
    // The static is a copy of the stored setting. A wrong value is planted to show that
    // getLanguage overwrites it, here with 0 because nothing is stored yet.
    GlobalVar::language = 7;
    EXPECT_EQ(GlobalVar::getLanguage(), 0);
    EXPECT_EQ(GlobalVar::language, 0);
    GlobalVar::setLanguage(2);
    // With the copy reset, the 2 read next can have come just from the settings.
    GlobalVar::language = 0;
    EXPECT_EQ(GlobalVar::getLanguage(), 2);
    EXPECT_EQ(eng::engine().settings().getInt("USER_LANG", -1), 2);
    GlobalVar::setAktifitas(4);
    EXPECT_EQ(GlobalVar::getAktifitas(), 4);
}

TEST(GlobalVar, LayoutHelpersKeepPicturesInPlace) {
    AppHarness app;
    auto sprite = eng::Sprite::createEmpty();
    sprite->setContentSize({100, 50});
    sprite->setAnchor({0.5f, 0.5f});
    sprite->setScale(2);
    sprite->setPosition(300, 200);
    const eng::Rect before = sprite->boundingBox();
    // Moving the anchor alone would shift the picture, so the position moves along by anchor
    // change times size times scale: x goes from 300 to 380 and y from 200 to 210. The box stays
    // at (200, 150), 200 x 100.
    GlobalVar::setAnchor(sprite.get(), {0.9f, 0.6f});
    EXPECT_EQ(sprite->boundingBox(), before);
    EXPECT_FLOAT_EQ(sprite->position().x, 300 + 0.4f * 100 * 2);
    EXPECT_FLOAT_EQ(sprite->position().y, 200 + 0.1f * 50 * 2);

    const eng::Rect scaled = GlobalVar::cloneBoundingBoxWithScale(sprite.get(), 0.5f);
    EXPECT_EQ(scaled.origin, before.origin);
    EXPECT_FLOAT_EQ(scaled.size.width, before.size.width / 2);
    // Separate factors for width and height, then an offset for the origin: (200, 150) becomes
    // (205, 145) and the height goes from 100 to 200.
    const eng::Rect moved = GlobalVar::cloneBoundingBoxWithScale(sprite.get(), 1, 2, 5, -5);
    EXPECT_EQ(moved.origin, (before.origin + eng::Vec2{5, -5}));
    EXPECT_FLOAT_EQ(moved.size.height, before.size.height * 2);

    auto parent = eng::Sprite::createEmpty();
    parent->setContentSize({200, 100});
    auto child = eng::Sprite::createEmpty();
    child->setPosition(10, 20);
    eng::Node* raw = child.get();
    // The child's own position is taken as an offset from the parent's centre: (100, 50) plus (10,
    // 20) gives (110, 70).
    GlobalVar::addChildFromParent(child, parent.get(), 3);
    EXPECT_EQ(raw->position(), (eng::Vec2{110, 70}));
    EXPECT_EQ(raw->localZOrder(), 3);
    EXPECT_EQ(raw->parent(), parent.get());
}

TEST(GlobalVar, DecoratingAButtonWithoutADisabledImageSkipsOnlyThatImage) {
    AppHarness app;
    LogCapture log;
    // Two pictures fill the normal and pressed images, indexes 0 and 1. Index 2, the disabled one,
    // stays empty and is what the warning names.
    auto button = eng::Button::create(KelvoRes::createSprite("A.png"), KelvoRes::createSprite("B.png"));
    auto badge = eng::Sprite::createEmpty();
    badge->setLocalZOrder(2);
    GlobalVar::addChildNodeToButton(badge, button.get(), false, 3, 4);
    ASSERT_EQ(button->normalImage()->children().size(), 1u);
    ASSERT_EQ(button->pressedImage()->children().size(), 1u);
    const eng::Size size = button->contentSize();
    // The last two arguments are an offset from the button's centre; the z-order is taken over
    // from the badge.
    EXPECT_EQ(button->pressedImage()->children()[0]->position(), (eng::Vec2{size.width / 2 + 3, size.height / 2 + 4}));
    EXPECT_EQ(button->pressedImage()->children()[0]->localZOrder(), 2);
    EXPECT_TRUE(button->normalImage()->cascadeOpacity());
    EXPECT_TRUE(log.contains("no image 2"));
}

} // namespace
