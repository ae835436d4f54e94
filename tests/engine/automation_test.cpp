// The automation language against a small scene, checked through its replies and its event log.
#include "engine/actions.hpp"
#include "engine/automation.hpp"
#include "engine/json.hpp"
#include "engine/label.hpp"
#include "engine/menu.hpp"
#include "engine/progress.hpp"
#include "fake_platform.hpp"

#include <gtest/gtest.h>

namespace eng {
namespace {

// A button at (512, 384) that plays a sound named by a random draw and fades to a second scene; Back plays
// another sound.
ScenePtr makeTestScene(Engine& e) {
    auto scene = Scene::create("SceneTest");
    auto menu = Menu::create();
    // The callback draws from the generator only when the button is activated, so the sound name
    // depends on the seed and on the draws made before the tap. Both the sound and the fade are
    // requested here, which is why their log entries share one time.
    auto button = Button::create(Sprite::create("gfx/b1.png"), Sprite::create("gfx/b2.png"), nullptr, [&e](Node*) {
        e.sound().playEffect("sfx/n" + std::to_string(e.random().uniformInt(0, 9999)) + ".ogg");
        e.director().replaceSceneWithFade(Scene::create("SceneNext"), 0.5);
    });
    button->setPosition(512, 384);
    button->setTag(1);
    menu->addChild(button);
    // Order 1 sorts the menu behind the label, which keeps the default order, although the menu is
    // added first. The dump check relies on this: it finds the label at child 0 and the menu at
    // child 1.
    scene->addChild(menu, 1);
    KeyListener keys;
    keys.pressed = [&e](KeyCode k) {
        if (k == KeyCode::Back) {
            e.sound().playEffect("sfx/back.ogg");
        }
    };
    scene->addKeyListener(std::move(keys));
    auto label = Label::create("Halo", "fonts/x.ttf", 20);
    label->setPosition(100, 700);
    scene->addChild(label);
    scene->runAction(seq(wait(1.0), call([&e] { e.sound().playMusic("sfx/song.ogg", false); })));
    return scene;
}

// What one run leaves behind: replies holds one entry per script line, in script order, and events
// holds the engine's log lines.
struct ScriptRun {
    std::vector<std::string> replies;
    std::vector<std::string> events;
};

// Each run builds its own engine and scene, so two runs share nothing but the script and the seed.
// The script must pair its pauses with resumes and contain a quit, since both are checked at the
// end.
ScriptRun runScript(const std::vector<std::string>& script, std::uint32_t seed) {
    test::TestEngine te({.seed = seed});
    te.addPicture("gfx/b1.png", 100, 60);
    te.addPicture("gfx/b2.png", 100, 60);
    te.director().runWithScene(makeTestScene(*te.engine));
    ScriptRunner runner(*te.engine, te.data.path() + "/shots");
    int paused = 0;
    runner.setPauseHandlers([&] { ++paused; }, [&] { --paused; });
    ScriptRun run;
    for (const auto& line : script) {
        // Comments and blank lines also give a reply, an empty one, so reply i belongs to script
        // line i.
        run.replies.push_back(runner.execute(line));
    }
    EXPECT_EQ(paused, 0);
    EXPECT_TRUE(runner.quitRequested());
    // The log is copied out because the engine is a local and is gone once this function returns.
    run.events = te.engine->events().lines();
    return run;
}

// The tests address these lines by index, so adding or moving one shifts the replies they check.
// The tap at (900, 100) misses the button, which covers 462 to 562 across, so it costs two frames
// and logs nothing.
const std::vector<std::string> kScript = {
    "# a comment", "",       "state", "wait 0.5",    "key back",  "tap 900 100", "wait 0.6",
    "pause",       "resume", "dump",  "tap 512 384", "frames 40", "state",       "quit",
};

TEST(Automation, ScriptDrivesTheSceneAndTheEventLogShowsIt) {
    const ScriptRun run = runScript(kScript, 3);
    ASSERT_EQ(run.replies.size(), kScript.size());
    EXPECT_EQ(run.replies[0], "");
    EXPECT_EQ(run.replies[1], "");
    EXPECT_EQ(run.replies[2], R"({"ok":true,"t":0,"scene":"SceneTest"})");
    EXPECT_EQ(run.replies[3], R"({"ok":true,"t":0.5})");
    // The second tap starts at 1.15 s and takes 2 frames, then 40 more follow: 1.15 + 42/60 =
    // 1.85. Those 40 frames outlast the 0.5 s fade, which needs 30.
    EXPECT_EQ(run.replies[12], R"({"ok":true,"t":1.85,"scene":"SceneNext"})");

    // dump: the whole tree, with the button's picture and state.
    const auto dump = parseJson(run.replies[9]);
    ASSERT_TRUE(dump && dump->get("ok")->boolean());
    const JsonValue& tree = *dump->get("tree");
    EXPECT_EQ(tree.get("kind")->string(), "Scene");
    const JsonValue& menu = (*tree.get("children")->array())[1];
    const JsonValue& button = (*menu.get("children")->array())[0];
    EXPECT_EQ(button.get("kind")->string(), "Button");
    EXPECT_EQ(button.get("image")->string(), "gfx/b1.png");
    EXPECT_TRUE(button.get("enabled")->boolean());
    // The box starts at the left edge: centre 512 minus half of the 100 wide picture gives 462.
    EXPECT_EQ((*button.get("box")->array())[0].number(), 462);
    EXPECT_EQ((*tree.get("children")->array())[0].get("text")->string(), "Halo");

    // Events: Back on the frame after 0.5 s, the music at 1.0 s, and the button's sound and scene change on the
    // frame the finger lifts: 0.5 + 1 frame (key) + 2 (tap) + 0.6 + 2 (tap) = 1.15 + 2 frames.
    std::vector<std::string> got;
    for (const auto& e : run.events) {
        const auto v = parseJson(e);
        ASSERT_TRUE(v);
        // A missing field reads as an empty string. Sound events carry op and name while scene
        // events carry only a name, so joining the two without a space serves both kinds.
        auto field = [&v](const char* k) { return v->get(k) ? v->get(k)->string() : std::string(); };
        got.push_back(jsonNumber(v->get("t")->number()) + " " + field("type") + " " + field("op") + field("name"));
    }
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0], "0 scene SceneTest");
    EXPECT_EQ(got[1], "0.516667 sound effectsfx/back.ogg");
    EXPECT_EQ(got[2], "1 sound musicsfx/song.ogg");
    // The first 26 characters end just before the drawn number, the only part that varies with the
    // seed.
    EXPECT_EQ(got[3].substr(0, 26), "1.183333 sound effectsfx/n");
    EXPECT_EQ(got[4], "1.183333 scene SceneNext");
}

TEST(Automation, SameSeedSameLogAndOtherSeedAnother) {
    const ScriptRun a = runScript(kScript, 3), b = runScript(kScript, 3), c = runScript(kScript, 4);
    EXPECT_EQ(a.events, b.events);
    EXPECT_EQ(a.replies, b.replies);
    EXPECT_NE(a.events, c.events); // the sound name comes from the seeded generator
}

// `seed N` mid-script: what is drawn after it no longer depends on the seed the run started with.
TEST(Automation, SeedMidScriptFixesTheDrawsThatFollow) {
    std::vector<std::string> script = kScript;
    // Index 10 is the tap on the button, so the seed command goes directly before it and its own
    // reply becomes number 10. Nothing is drawn earlier in the script, so the whole logs can be
    // compared.
    script.insert(script.begin() + 10, "seed 7"); // before the tap whose sound is drawn
    const ScriptRun a = runScript(script, 3), b = runScript(script, 4);
    EXPECT_EQ(a.replies[10], R"({"ok":true})");
    EXPECT_EQ(a.events, b.events);
    EXPECT_NE(runScript(kScript, 3).events, runScript(kScript, 4).events) << "without it they differ";
}

TEST(Automation, MalformedCommandsAnswerAnErrorAndChangeNothing) {
    test::TestEngine te;
    te.director().runWithScene(makeTestScene(*te.engine));
    ScriptRunner runner(*te.engine, te.data.path() + "/shots");
    const char* bad[] = {
        "wait",       "wait -1",     "wait x",   "frames 1.5", "tap 1",    "tap a b",         "move 1 2", "up 1 2",
        "key enter",  "jump",        "dump now", "shot",       "shot a/b", "pause",           "quit now", "state 1",
        "tap 1e40 5", "down 5 -1e9", "seed",     "seed -1",    "seed 1.5", "seed 4294967296", "seed 1 2"};
    auto refused = [](const std::string& text) {
        const auto reply = parseJson(text);
        return reply && reply->get("ok") && !reply->get("ok")->boolean(true) && reply->get("error") &&
               !reply->get("error")->string().empty();
    };
    for (const char* line : bad) {
        const std::string reply = runner.execute(line);
        EXPECT_TRUE(refused(reply)) << line;
        EXPECT_FALSE(ScriptRunner::isOkReply(reply)) << line;
    }
    EXPECT_EQ(te.director().time(), 0);
    EXPECT_FALSE(runner.quitRequested());
    EXPECT_EQ(te.engine->events().lines().size(), 1u); // only the first scene
    // No graphics device: a picture cannot be taken.
    EXPECT_TRUE(refused(runner.execute("shot a")));
    // down / move / up in order work.
    EXPECT_EQ(runner.execute("down 1 1"), R"({"ok":true})");
    EXPECT_TRUE(refused(runner.execute("down 1 1")));
    EXPECT_EQ(runner.execute("move 2 2"), R"({"ok":true})");
    EXPECT_EQ(runner.execute("up 2 2"), R"({"ok":true})");
}

// A driver reads a reply as done only when it is an object whose "ok" is true.
TEST(Automation, AnOkReplyIsAnObjectWhoseOkIsTrue) {
    EXPECT_TRUE(ScriptRunner::isOkReply(ScriptRunner::okReply({{"t", 1.5}, {"scene", "SceneMenu"}})));
    EXPECT_TRUE(ScriptRunner::isOkReply(R"( {"error":"","ok":true} )"));
    for (const char* reply : {R"({"ok":false,"error":"x"})", R"({"ok":"true"})", R"({"ok":1})", R"({"okay":true})",
                              "[true]", "true", R"({"ok":true)", R"({"ok":true} {})", ""}) {
        EXPECT_FALSE(ScriptRunner::isOkReply(reply)) << reply;
    }
}

TEST(Progress, PercentageIsClampedAndTheIndicatorTakesTheSpritesSize) {
    test::TestEngine te;
    te.addPicture("gfx/bar.png", 300, 20);
    auto bar = ProgressIndicator::create(Sprite::create("gfx/bar.png"));
    EXPECT_EQ(bar->contentSize(), (Size{300, 20}));
    const std::pair<float, float> rows[] = {{-5, 0}, {0, 0}, {42.5f, 42.5f}, {100, 100}, {250, 100}};
    for (const auto& [in, out] : rows) {
        bar->setPercentage(in);
        EXPECT_EQ(bar->percentage(), out) << in;
    }
    bar->setPercentage(0);
    bar->runAction(progressTo(0.5, 150));
    // One step of 1.0 s outlasts the 0.5 s action, so it finishes here. Its target of 150 is held
    // to the same upper limit as a direct set and ends at 100.
    bar->stepActionsAndTimers(1.0);
    EXPECT_EQ(bar->percentage(), 100);
}

} // namespace
} // namespace eng
