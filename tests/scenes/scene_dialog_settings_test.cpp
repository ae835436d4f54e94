// The grown-ups' panel: its pop-in, its five links (analytics, click, host call; the panel stays open), Close and
// the Back key.
#include "desktop/desktop_host.hpp"
#include "framework/maker_pages.hpp"
#include "scenes/scene_dialog_settings.hpp"
#include "tests/scenes/app_fixture.hpp"

using apptest::AppHarness;
using apptest::kFrame;

namespace {

// What the host bridge was asked, in order, as "method(arg, arg)".
std::vector<std::string> hostCalls(AppHarness& app) {
    std::vector<std::string> calls;
    for (const eng::JsonValue& v : app.h().events("host")) {
        std::string call = v.get("method")->string() + "(";
        const auto& args = *v.get("args")->array();
        for (std::size_t i = 0; i < args.size(); ++i) {
            call += (i ? ", " : "") + args[i].string();
        }
        calls.push_back(call + ")");
    }
    return calls;
}

TEST(DialogSettings, ElementsPopInWithTheirDelaysToTheirOwnScale) {
    struct PopCase {
        const char* image;
        double delaySeconds;
        float scale;
    };
    const PopCase rows[] = {
        {"Box.png", 0, 1},
        {"ButtonClose1.png", 0.25, 1},
        {"SceneDialogSettings/ButtonRate1.png", 0.25, 1},
        {"Title.png", 0.25, 0.5f},
        {"SceneDialogSettings/ButtonMoreApps1.png", 0.35, 1},
        {"SceneDialogSettings/ButtonEmail1.png", 0.45, 1},
        {"SceneDialogSettings/PanelText.png", 0.5, 1},
        {"SceneDialogSettings/ButtonFacebook1.png", 0.55, 1},
        {"SceneDialogSettings/ButtonTwitter1.png", 0.65, 1},
    };
    AppHarness app;
    const double created = app.h().time();
    app.show<SceneDialogSettings>();
    std::vector<eng::Node*> nodes;
    for (const PopCase& row : rows) {
        nodes.push_back(app.image(row.image));
        ASSERT_NE(nodes.back(), nullptr) << row.image;
    }
    eng::Node* backdrop = app.image("BackgroundBox.png");
    ASSERT_NE(backdrop, nullptr);
    std::vector<double> firstGrown(std::size(rows), -1), lastOff(std::size(rows), 0);
    float peak = 0;
    while (app.h().time() - created < 1.4) {
        const double t = app.h().time() - created;
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            const float scale = nodes[i]->scale();
            if (scale != 0.0f && firstGrown[i] < 0) {
                firstGrown[i] = t;
            }
            if (scale != rows[i].scale) {
                lastOff[i] = t;
            }
            peak = std::max(peak, scale);
        }
        EXPECT_EQ(backdrop->scale(), 1.0f) << "the backdrop is not animated";
        app.h().step();
    }
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        // Grown by the first frame after the delay; exactly at its own scale from the frame the pop ends.
        EXPECT_NEAR(firstGrown[i], rows[i].delaySeconds + 1.0 / 60.0, kFrame) << rows[i].image;
        EXPECT_NEAR(lastOff[i], rows[i].delaySeconds + 0.5, kFrame) << rows[i].image;
    }
    EXPECT_GT(peak, 1.0f) << "back-out overshoots on the way";
    // The panel's layout: a column of links at x = 225, 86 units apart, from Rate down to Twitter.
    const char* column[] = {"Rate", "MoreApps", "Email", "Facebook", "Twitter"};
    for (int row = 0; row < 5; ++row) {
        const eng::Node* link = app.image(std::string("SceneDialogSettings/Button") + column[row] + "1.png");
        EXPECT_EQ(link->worldBoundingBox().midX(), 225.0f) << column[row];
        EXPECT_EQ(link->worldBoundingBox().midY(), 523.0f - 86.0f * float(row)) << column[row];
    }
}

// Each link: one analytics pair and event, the click, then the host call; the panel stays open and usable.
TEST(DialogSettings, EachLinkReportsItsActionClicksAndCallsTheHost) {
    struct LinkCase {
        const char* button;
        const char* action;
        const char* hostCall; // "" when the link goes to the open-URL service itself
        const char* url;      // what the desktop host or the link opens
    };
    const LinkCase links[] = {
        {"ButtonRate1.png", "Rate", "showRate()", kStorePage.fallback},
        {"ButtonMoreApps1.png", "MoreApps", "showMore()", kAppsPage.fallback},
        {"ButtonEmail1.png", "Email", "showMail()", "mailto:hello@kelvo.example"},
        {"ButtonFacebook1.png", "Facebook", "", kSocialPage.fallback},
        {"ButtonTwitter1.png", "Twitter", "", kMicroblogPage.fallback},
    };
    AppHarness app;
    registerDesktopHost(app.engine(), {});
    app.show<SceneDialogSettings>();
    app.h().advance(1.5);
    for (const LinkCase& link : links) {
        app.h().clearEvents();
        app.tapNode(app.image(std::string("SceneDialogSettings/") + link.button));
        std::vector<std::string> expected = {"addParameter(item_category, Button)",
                                             std::string("logEvent(") + link.action + ")"};
        if (*link.hostCall) {
            expected.push_back(link.hostCall);
        }
        EXPECT_EQ(hostCalls(app), expected) << link.action;

        // The order across kinds: the analytics event, then the click, then the address opened.
        std::vector<std::string> order;
        for (const eng::JsonValue& e : app.h().events()) {
            const std::string type = e.get("type")->string();
            if (type == "host" && e.get("method")->string() == "logEvent") {
                order.push_back("event");
            } else if (type == "sound" && e.get("op")->string() == "effect") {
                order.push_back(e.get("name")->string());
            } else if (type == "url") {
                order.push_back(e.get("url")->string());
            }
        }
        EXPECT_EQ(order, (std::vector<std::string>{"event", "sfx/touch.ogg", link.url})) << link.action;
        app.h().advance(0.5);
        EXPECT_EQ(app.h().sceneName(), "SceneDialogSettings") << link.action << ": the panel stays open";
    }
}

TEST(DialogSettings, TheSocialAndMicroblogAddressesAreSettings) {
    AppHarness app;
    app.engine().settings().setString(kSocialPage.key, "https://friends.example/kelvo");
    app.engine().settings().setString(kMicroblogPage.key, "https://news.example/kelvo");
    app.show<SceneDialogSettings>();
    app.h().advance(1.5);
    app.tapNode(app.image("SceneDialogSettings/ButtonFacebook1.png"));
    app.tapNode(app.image("SceneDialogSettings/ButtonTwitter1.png"));
    const auto urls = app.h().events("url");
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0].get("url")->string(), "https://friends.example/kelvo");
    EXPECT_EQ(urls[1].get("url")->string(), "https://news.example/kelvo");
}

TEST(DialogSettings, ALinkPressedWhileTheButtonsStillPopInWorks) {
    AppHarness app;
    app.show<SceneDialogSettings>();
    // 0.3 s in: Rate has begun to grow, Twitter has not (its delay is 0.65 s).
    app.h().advance(0.3);
    eng::Node* rate = app.image("SceneDialogSettings/ButtonRate1.png");
    ASSERT_GT(rate->scale(), 0.0f);
    ASSERT_LT(rate->scale(), 1.0f);
    app.press("SceneDialogSettings/ButtonRate1.png");
    EXPECT_EQ(hostCalls(app).back(), "showRate()");
    EXPECT_EQ(app.count("sound", "sfx/touch.ogg", "effect"), 1);
}

TEST(DialogSettings, CloseTwiceInOneFrameClosesOnce) {
    AppHarness app;
    app.show<SceneDialogSettings>();
    app.h().advance(1.5);
    app.press("ButtonClose1.png");
    app.press("ButtonClose1.png");
    app.h().step();
    EXPECT_EQ(app.h().sceneName(), "SceneMenu");
    EXPECT_EQ(app.count("scene", "SceneMenu"), 1);
    EXPECT_EQ(app.count("sound", "sfx/touch.ogg", "effect"), 1) << "the second press found the panel frozen";
}

// Back is Close: the same screen next, directly, with the same sounds, and once only.
TEST(DialogSettings, BackDoesWhatCloseDoes) {
    auto leave = [](bool useBack) {
        AppHarness app;
        app.show<SceneDialogSettings>();
        app.h().advance(1.5);
        app.h().clearEvents();
        if (useBack) {
            // Twice within one frame: the second finds the panel frozen.
            for (int i = 0; i < 2; ++i) {
                app.h().director().dispatchKey(eng::KeyCode::Back, true);
                app.h().director().dispatchKey(eng::KeyCode::Back, false);
            }
        } else {
            app.tapNode(app.image("ButtonClose1.png"));
        }
        app.h().step();
        std::vector<std::string> seen;
        for (const apptest::Event& e : app.events()) {
            if (e.type == "scene" || (e.type == "sound" && e.op != "music")) {
                seen.push_back(e.type + " " + e.op + " " + e.name);
            }
        }
        EXPECT_EQ(app.h().sceneName(), "SceneMenu");
        return seen;
    };
    const auto byClose = leave(false);
    EXPECT_FALSE(byClose.empty());
    EXPECT_EQ(leave(true), byClose);
}

} // namespace
