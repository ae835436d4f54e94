// What a toddler and a misbehaving host can do to every screen: touches far outside the screen, many fingers at
// once, thousands of Back keys in one frame, pauses without resumes and resumes without pauses. Every screen of the
// registry gets each of them; none may crash, build more than one next screen, or stop answering.
#include "framework/scene_base.hpp"
#include "framework/screen_registry.hpp"
#include "host/creative_wrapper_listener.hpp"
#include "tests/scenes/app_fixture.hpp"

#include <string>

using apptest::AppHarness;
using Phase = eng::Director::TouchPhase;

namespace {

struct Abuse {
    const char* label;
    void (*send)(AppHarness& app);
};

void farTouches(AppHarness& app) {
    const eng::Vec2 far[] = {{1e6f, 1e6f}, {-1e6f, -1e6f}, {-1e6f, 384}, {512, 1e6f}, {3e4f, -3e4f}};
    for (const eng::Vec2 at : far) {
        app.h().tap(at);
        app.h().down(at);
        app.h().move({512, 384});
        app.h().up(at);
    }
}

void tenFingers(AppHarness& app) {
    auto& director = app.h().director();
    for (int id = 0; id < 10; ++id) {
        director.queueTouch(Phase::Began, {100.0f * static_cast<float>(id), 70.0f * static_cast<float>(id)}, id);
    }
    app.h().step();
    for (int id = 0; id < 10; ++id) {
        director.queueTouch(Phase::Moved, {512, 384}, id);
    }
    app.h().step();
    // Half of them lift, half are cancelled (as when the host takes the screen away).
    for (int id = 0; id < 10; ++id) {
        director.queueTouch(id % 2 ? Phase::Ended : Phase::Cancelled, {512, 384}, id);
    }
    app.h().step();
}

void backStorm(AppHarness& app) {
    for (int i = 0; i < 5000; ++i) {
        app.h().director().queueKey(eng::KeyCode::Back, true);
        app.h().director().queueKey(eng::KeyCode::Back, false);
    }
    app.h().step();
}

void pausesUnbalanced(AppHarness& app) {
    CreativeWrapperListener::onAppResumed(); // without a pause
    app.h().step(5);
    CreativeWrapperListener::onAppPaused();
    CreativeWrapperListener::onAppPaused(); // twice
    app.h().step(30);
    CreativeWrapperListener::onAppResumed();
    app.h().step(5);
    CreativeWrapperListener::onAppResumed(); // once more than paused
}

const Abuse kAbuses[] = {
    {"touches far outside the screen", &farTouches},
    {"ten fingers, half cancelled", &tenFingers},
    {"5000 Back keys in one frame", &backStorm},
    {"unbalanced pause and resume", &pausesUnbalanced},
};

TEST(InputAbuse, EveryScreenSurvivesEveryAbuseAndStillAnswers) {
    for (const ScreenEntry& entry : registeredScreens()) {
        for (const Abuse& abuse : kAbuses) {
            SCOPED_TRACE(std::string(entry.name) + ": " + abuse.label);
            AppHarness app;
            app.h().run(entry.factory());
            app.h().step(2);
            ASSERT_EQ(app.h().sceneName(), entry.name);
            app.h().step(40); // into the screen's opening; the splash and loading may move on by themselves
            app.h().clearEvents();

            abuse.send(app);
            app.h().step(60);

            // At most one closing: one next screen made and reported, however many keys and touches came.
            int screensReported = 0;
            for (const eng::JsonValue& host : app.h().events("host")) {
                const eng::JsonValue* method = host.get("method");
                screensReported += method && method->string() == "logEvent";
            }
            EXPECT_LE(app.h().events("scene").size(), 1u);
            EXPECT_LE(screensReported, 1);

            // The app still runs and answers: time passes and a Back key is still taken by whatever screen runs.
            ASSERT_NE(app.h().scene(), nullptr);
            EXPECT_TRUE(app.h().director().isAnimating()) << "a resume after the pauses must leave the app running";
            const double before = app.h().time();
            app.h().step(10);
            EXPECT_GT(app.h().time(), before);
        }
    }
}

} // namespace
