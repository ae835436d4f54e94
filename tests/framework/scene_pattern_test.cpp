// The scene pattern itself, on a small screen made for the test: creation, freeze flag, closing table.
#include "framework/kelvo_audio.hpp"
#include "framework/scene_base.hpp"
#include "scenes/scene_menu.hpp"
#include "tests/scenes/app_fixture.hpp"

using apptest::AppHarness;
using apptest::LogCapture;

namespace {

// A real screen built on the shared base, with the next target settable from outside, so one class
// can walk through the different ways a closing ends.
class SceneProbe final : public KelvoScene<SceneProbe> {
public:
    // The first name is the one the director reports for the running scene; the second is sent to
    // the host when the screen is created.
    static constexpr const char* kSceneName = "SceneProbe";
    static constexpr const char* kScreenName = "scene_probe";

    // 5 has no row in the closing table on purpose, to reach the branch that warns and stays.
    enum Target { kHome = 0, kNowhere = 1, kHomeFading = 2, kWithoutRow = 5 };

    // pressButton does nothing on a frozen screen; pressButtonUnguarded goes ahead regardless.
    // Both read the target at the moment of the press, so a test can set it after the screen is
    // shown.
    virtual void ButtonHomeCallback(eng::Node* /*sender*/) { pressButton(m_nextTarget); }
    virtual void ButtonAlwaysCallback(eng::Node* /*sender*/) { pressButtonUnguarded(m_nextTarget); }

    void freezeNow() { m_freeze = true; }
    int m_nextTarget = kHome;
    int m_layerTouches = 0;

protected:
    void createPictures() override { addPicture("Box.png", {512, 384}); }
    void createButtons() override {
        // The tests tap these exact positions, (200, 200) for the guarded button and (800, 200)
        // for the other, so they must change together.
        addButton({"ButtonHome1.png", "ButtonHome2.png", {200, 200}, &SceneProbe::ButtonHomeCallback});
        addButton({"ButtonBack1.png", "ButtonBack2.png", {800, 200}, &SceneProbe::ButtonAlwaysCallback});
    }
    bool onTouchBegan(const eng::Touch& touch) override {
        // Counted before the base decides, so a touch that reaches the layer is counted whether or
        // not it is claimed.
        ++m_layerTouches;
        return SceneBase::onTouchBegan(touch);
    }
    std::span<const ClosingRow> closingTable() const override {
        // The span returned doesn't own its rows, so they must be static to outlive the call.
        static const ClosingRow rows[] = {
            {.target = kHome, .next = "SceneMenu"},
            {.target = kNowhere, .next = "SceneNowhere"},
            {.target = kHomeFading, .next = "SceneMenu", .fadeSeconds = kSceneFadeSeconds},
        };
        return rows;
    }
};

TEST(ScenePattern, FactoryWrapsTheLayerAndCreationReportsTheScreen) {
    AppHarness app;
    auto* probe = app.show<SceneProbe>();
    ASSERT_NE(probe, nullptr) << "layer at tag 1";
    EXPECT_EQ(app.h().sceneName(), "SceneProbe");
    EXPECT_FALSE(probe->isFrozen());
    // 0 is also kHome, so this value alone doesn't tell that no closing has begun; the freeze flag
    // does.
    EXPECT_EQ(probe->closingTarget(), 0);
    ASSERT_NE(probe->menu(), nullptr);
    EXPECT_EQ(probe->menu()->localZOrder(), 1);
    EXPECT_EQ(probe->menu()->children().size(), 2u);
    const auto hosts = app.h().events("host");
    ASSERT_EQ(hosts.size(), 2u);
    EXPECT_EQ(hosts[1].get("args")->array()->at(0).string(), "scene_probe");
}

TEST(ScenePattern, ButtonsTakeTheirTouchesAndTheLayerClaimsTheRestUnlessFrozen) {
    AppHarness app;
    auto* probe = app.show<SceneProbe>();
    // Without a row no scene change follows the button tap, so probe can still be read after it.
    probe->m_nextTarget = SceneProbe::kWithoutRow;
    app.h().tap({500, 600});
    EXPECT_EQ(probe->m_layerTouches, 1);
    app.h().tap({200, 200});
    EXPECT_EQ(probe->m_layerTouches, 1) << "a touch on a button is the button's";
    EXPECT_TRUE(probe->isFrozen());
}

TEST(ScenePattern, FrozenScreensIgnoreGuardedButtonsOnly) {
    AppHarness app;
    LogCapture log;
    auto* probe = app.show<SceneProbe>();
    probe->freezeNow();
    app.h().tap({200, 200});
    EXPECT_EQ(app.count("sound", "sfx/touch.ogg", "effect"), 0);
    EXPECT_EQ(app.h().sceneName(), "SceneProbe");
    // The target is still kHome, so the unguarded press clicks and closes to the menu despite the
    // freeze. The scene changes with the next frame, hence the step.
    app.h().tap({800, 200});
    EXPECT_EQ(app.count("sound", "sfx/touch.ogg", "effect"), 1);
    app.h().step();
    EXPECT_EQ(app.h().sceneName(), "SceneMenu");
}

// One press and its outcome. In the cases with a warning the expected scene is the probe itself,
// as no change takes place.
struct RowCase {
    const char* label;
    int target;
    const char* scene; // after one frame
    bool fading;
    const char* warning; // part of the warning, or nullptr
};

class ClosingTable : public ::testing::TestWithParam<RowCase> {};

TEST_P(ClosingTable, TheRowForTheTargetPicksTheNextScreen) {
    AppHarness app;
    LogCapture log;
    auto* probe = app.show<SceneProbe>();
    probe->m_nextTarget = GetParam().target;
    app.h().tap({200, 200});
    app.h().step();
    EXPECT_EQ(app.h().sceneName(), GetParam().scene) << GetParam().label;
    // During a fade the director already gives the new scene's name, so this flag is what tells
    // the fading row from the direct one.
    EXPECT_EQ(app.h().director().isInTransition(), GetParam().fading) << GetParam().label;
    // A warning is expected just where the probe stays on screen. In the other cases it has been
    // replaced, so the pointer must not be used.
    if (GetParam().warning) {
        EXPECT_TRUE(log.contains(GetParam().warning)) << GetParam().label;
        EXPECT_TRUE(probe->isFrozen());
    }
    // The closing stopped every effect before the click.
    std::vector<std::string> ops;
    for (const auto& e : app.events("sound")) {
        ops.push_back(e.op);
    }
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(ops[0], "effects-stop-all");
    EXPECT_EQ(ops[1], "effect");
}

INSTANTIATE_TEST_SUITE_P(
    ScenePattern, ClosingTable,
    ::testing::Values(RowCase{"direct", SceneProbe::kHome, "SceneMenu", false, nullptr},
                      RowCase{"fade", SceneProbe::kHomeFading, "SceneMenu", true, nullptr},
                      RowCase{"screen not built", SceneProbe::kNowhere, "SceneProbe", false, "SceneNowhere"},
                      RowCase{"no row", SceneProbe::kWithoutRow, "SceneProbe", false, "closing target 5"}));

} // namespace
