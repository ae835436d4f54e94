// The WebView node over the scripted stand-in: when the native view opens and closes, what reaches the callbacks
// and in which order, where the view is placed, and what the event log and the dump show.
#include "engine/json.hpp"
#include "engine/node_dump.hpp"
#include "engine/web_view.hpp"
#include "fake_platform.hpp"

#include <gtest/gtest.h>

namespace eng {
namespace {

// The "web" records as "op url", in order.
std::vector<std::string> webRecords(Engine& engine) {
    std::vector<std::string> out;
    for (const std::string& line : engine.events().lines()) {
        const auto v = parseJson(line);
        // Other record types share the same log, so the type picks out the web ones; a line that
        // does not parse is passed over before its value is touched.
        if (v && v->get("type")->string() == "web") {
            // The space is added even when the url is empty, so a record without an address comes
            // out as "show " with a trailing space.
            out.push_back(v->get("op")->string() + " " + v->get("url")->string());
        }
    }
    return out;
}

// The engine is declared first so that it is destroyed last, after the scene that runs in it. The
// callbacks capture this, so a fixture must stay where it was built and not be copied or moved.
struct Fixture {
    test::TestEngine te;
    ScenePtr scene = Scene::create("SceneWeb");
    // Borrowed: the node goes to the scene in the constructor. Once a test has removed the view
    // from its parent, it must not go through this pointer again.
    WebView* view = nullptr;
    std::vector<std::string> calls;

    explicit Fixture(bool visible = true) {
        auto node = WebView::create();
        // Centred at (512, 384) with a size of 800 x 600, the box runs from 112 to 912 across and
        // from 84 to 684 down a 1024 x 768 design area. The placement test's numbers come from
        // this.
        node->setPosition(512, 384);
        node->setContentSize({800, 600});
        node->setVisible(visible);
        // The answer decides whether the load goes ahead: an address with "blocked" anywhere in it
        // is refused, any other is allowed. The question is noted before the answer, so refused
        // addresses appear in calls too.
        node->setOnShouldStartLoading([this](WebView&, const std::string& url) {
            calls.push_back("start " + url);
            return url.find("blocked") == std::string::npos;
        });
        node->setOnDidFinishLoading([this](WebView&, const std::string& url) { calls.push_back("finish " + url); });
        node->setOnDidFailLoading([this](WebView&, const std::string& url) { calls.push_back("fail " + url); });
        view = addTo(*scene, std::move(node));
    }
    // Looked up afresh on each call because the native view comes and goes with the running node;
    // null means that none is open.
    ScriptedWebView* page() { return te.engine->webViews().scripted(); }
};

TEST(WebView, OpensWithTheSceneAsksBeforeEveryLoadAndClosesWhenRemoved) {
    Fixture f;
    // The address is given before the scene runs, so the node has to hold it until there is a
    // native view to load it.
    f.view->loadUrl("https://a.example/");
    EXPECT_EQ(f.page(), nullptr) << "no native view before the node runs";
    f.te.director().runWithScene(f.scene);
    ASSERT_NE(f.page(), nullptr);
    EXPECT_TRUE(f.calls.empty()) << "callbacks wait for the frame";
    f.te.step();
    EXPECT_EQ(f.calls, (std::vector<std::string>{"start https://a.example/"}));
    // The four page events are queued together and delivered by a single step, so the expected
    // list checks their order as well as their content. The blocked address gets a start and
    // nothing after it.
    f.page()->finishLoading();
    f.page()->requestNavigation("https://a.example/blocked");
    f.page()->requestNavigation("https://b.example/");
    f.page()->failLoading();
    f.te.step();
    EXPECT_EQ(f.calls, (std::vector<std::string>{"start https://a.example/", "finish https://a.example/",
                                                 "start https://a.example/blocked", "start https://b.example/",
                                                 "fail https://b.example/"}));
    EXPECT_EQ(f.view->url(), "https://b.example/") << "the last address allowed";
    f.view->removeFromParent();
    EXPECT_EQ(f.page(), nullptr);
    // Each navigate is followed by its allow or refuse, the node's own first load included. The
    // first show has no address because nothing has been allowed yet, while close carries the last
    // address allowed, not the refused one.
    EXPECT_EQ(webRecords(*f.te.engine),
              (std::vector<std::string>{
                  "create https://a.example/", "show ", "load https://a.example/", "navigate https://a.example/",
                  "allow https://a.example/", "finish https://a.example/", "navigate https://a.example/blocked",
                  "refuse https://a.example/blocked", "navigate https://b.example/", "allow https://b.example/",
                  "fail https://b.example/", "close https://b.example/"}));
}

TEST(WebView, VisibilityFollowsTheNodeAndACallbackThatHidesItTakesEffectAtOnce) {
    Fixture f(false);
    // The fixture's start callback stays in place and allows both addresses used here; only the
    // finish callback is given a new job.
    f.view->setOnDidFinishLoading([&f](WebView& v, const std::string&) { v.setVisible(true); });
    f.view->loadUrl("https://a.example/");
    f.te.director().runWithScene(f.scene);
    f.te.step();
    EXPECT_FALSE(f.page()->isVisible()) << "made hidden";
    // Both events are queued before the step. If visibility were only brought up to date once per
    // frame, the show record would land after the navigate to c.example instead of between the
    // two.
    f.page()->finishLoading();
    f.page()->requestNavigation("https://c.example/");
    f.te.step();
    EXPECT_TRUE(f.page()->isVisible());
    // The records show the view shown between the finish and the next request, not at the end of the frame.
    const auto records = webRecords(*f.te.engine);
    // The view started hidden, so no show was recorded at opening; this one carries a.example
    // because that load had been allowed by then.
    const auto shown = std::find(records.begin(), records.end(), "show https://a.example/");
    ASSERT_NE(shown, records.end());
    EXPECT_EQ(*(shown - 1), "finish https://a.example/");
    EXPECT_EQ(*(shown + 1), "navigate https://c.example/");
    // Hidden through an ancestor.
    f.scene->setVisible(false);
    // The node's own flag is still true from the callback. The native view must follow the
    // visibility of the whole chain of parents, and it does so on the next step.
    f.te.step();
    EXPECT_FALSE(f.page()->isVisible());
}

// A callback that removes the view (the catalogue closing itself) gets its answer sent and no later event.
TEST(WebView, RemovedFromItsOwnCallbackItAnswersThenClosesAndHearsNoMore) {
    Fixture f;
    // This takes the place of the fixture's start callback: each start appears once in calls, not
    // twice. The fixture's finish callback remains, so a late finish would show up there.
    f.view->setOnShouldStartLoading([&f](WebView& v, const std::string& url) {
        f.calls.push_back("start " + url);
        if (url == "app://exit") {
            // The removal happens while the node is still waiting for this answer, and v is not
            // used after it. The false returned next must still reach the page.
            v.removeFromParent();
            return false;
        }
        return true;
    });
    f.view->loadUrl("https://a.example/");
    f.te.director().runWithScene(f.scene);
    f.te.step();
    f.page()->requestNavigation("app://exit");
    // Queued behind the exit request in the same frame, so it is pending when the view goes away;
    // it must be dropped, not delivered to a removed node.
    f.page()->finishLoading();
    f.te.step();
    EXPECT_EQ(f.page(), nullptr);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"start https://a.example/", "start app://exit"}));
    const auto records = webRecords(*f.te.engine);
    // Guards the size() - 2 below, which would wrap round on a shorter list.
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[records.size() - 2], "refuse app://exit");
    EXPECT_EQ(records.back(), "close https://a.example/");
}

TEST(WebView, PlacedOverItsBoxInWindowPixelsWithThePageZoomedToFit) {
    struct Case {
        int width, height;
        bool fit;
        // The design box scaled, plus any bars. At 2048 x 1536 the scale is 2, so 112, 84, 800,
        // 600 becomes 224, 168, 1600, 1200. At 1280 x 768 the height limits the scale to 1,
        // leaving 256 spare pixels: 128 on each side, so x is 128 + 112 = 240.
        PixelRect frame;
        // The same scale as the box when the page is to fit, otherwise 1. The two 2048 x 1536 rows
        // differ only in this: the frame doubles either way.
        float zoom;
    };
    // ShowAll: the design area is scaled to fit and centred; the box is 800 x 600 around the centre.
    const Case cases[] = {
        {1024, 768, true, {112, 84, 800, 600}, 1.0f},
        {2048, 1536, true, {224, 168, 1600, 1200}, 2.0f},
        {2048, 1536, false, {224, 168, 1600, 1200}, 1.0f},
        {1280, 768, true, {240, 84, 800, 600}, 1.0f}, // bars at the sides
    };
    for (const Case& c : cases) {
        Fixture f;
        f.te.director().setFrameSize(c.width, c.height);
        f.view->setScalesPageToFit(c.fit);
        f.te.director().runWithScene(f.scene);
        f.te.step();
        const PixelRect r = f.page()->frame();
        // Compared as lists so that one check covers all four numbers and a failure prints them
        // together.
        EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}),
                  (std::vector<int>{c.frame.x, c.frame.y, c.frame.w, c.frame.h}))
            << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(f.page()->pageZoom(), c.zoom) << c.width << "x" << c.height << " fit " << c.fit;
    }
    // A move of the node follows on the next frame.
    Fixture f;
    f.te.director().runWithScene(f.scene);
    f.te.step();
    // Moving 100 to the right takes the left edge from 112 to 212, as the scale here is 1.
    f.view->setPosition(612, 384);
    f.te.step();
    EXPECT_EQ(f.page()->frame().x, 212);
}

TEST(WebView, TheDumpShowsItsKindAndAddress) {
    Fixture f;
    f.view->loadUrl("https://a.example/");
    f.te.director().runWithScene(f.scene);
    f.te.step();
    const auto tree = parseJson(dumpNodeTree(*f.scene));
    ASSERT_TRUE(tree);
    // The view is the only child the fixture adds, so it is the first in the list. The reference
    // points into tree, which has to outlive it.
    const JsonValue& node = (*tree->get("children")->array())[0];
    EXPECT_EQ(node.get("kind")->string(), "WebView");
    EXPECT_EQ(node.get("url")->string(), "https://a.example/");
    EXPECT_TRUE(node.get("open")->boolean());
}

// What a page may load on its own: within its origin, or for a file: page within its folder; the tricks that
// read as another site (a user name before the host, an encoded climb out of the folder) are outside.
TEST(WebSite, APageReachesOnlyItsOwnOriginOrFolder) {
    struct Case {
        const char* page;
        const char* url;
        // For web pages, scheme, host and port must all match, with case ignored in scheme and
        // host and 443 implied for https. For file pages, the path is compared after decoding and
        // resolving dots, and by whole folder names: catalogue2 is outside catalogue, and so is
        // the folder's own path without a closing slash.
        bool within;
    };
    const Case cases[] = {
        {"https://apps.kelvo.example/catalogue?lang=id", "https://apps.kelvo.example/catalogue?lang=id", true},
        {"https://apps.kelvo.example/catalogue?lang=id", "https://apps.kelvo.example/other/page.html#top", true},
        {"https://apps.kelvo.example/catalogue", "HTTPS://Apps.Kelvo.Example:443/x", true},
        {"https://apps.kelvo.example/catalogue", "https://apps.kelvo.example", true},
        {"http://apps.kelvo.example:8080/c", "http://apps.kelvo.example:8080/d", true},
        {"https://apps.kelvo.example/catalogue", "http://apps.kelvo.example/catalogue", false},
        {"https://apps.kelvo.example/catalogue", "https://apps.kelvo.example:8443/catalogue", false},
        {"https://apps.kelvo.example/catalogue", "https://ads.kelvo.example/catalogue", false},
        {"https://apps.kelvo.example/catalogue", "https://apps.kelvo.example@evil.example/", false},
        {"https://apps.kelvo.example/catalogue", "https://apps.kelvo.example.evil.example/", false},
        {"https://apps.kelvo.example/catalogue", "https://apps.kelvo%2eexample/", false},
        {"https://apps.kelvo.example/catalogue", "https:apps.kelvo.example/", false},
        {"https://apps.kelvo.example/catalogue", "file:///etc/passwd", false},
        {"https://apps.kelvo.example/catalogue", "javascript:alert(1)", false},
        {"https://apps.kelvo.example/catalogue", "data:text/html,hi", false},
        {"https://apps.kelvo.example/catalogue", "about:blank", false},
        {"https://apps.kelvo.example/catalogue", "intent://scan/#Intent;end", false},
        {"https://apps.kelvo.example/catalogue", "market://details?id=x", false},
        {"https://apps.kelvo.example/catalogue", "ftp://apps.kelvo.example/", false},
        {"https://apps.kelvo.example/catalogue", "tavitvelora://catalogue/other", false},
        {"https://apps.kelvo.example/catalogue", "", false},
        {"file:///pack/internal/catalogue/index.html?lang=id", "file:///pack/internal/catalogue/index.html?lang=id",
         true},
        {"file:///pack/internal/catalogue/index.html", "file:///pack/internal/catalogue/pictures/a.png", true},
        {"file:///pack/internal/catalogue/index.html", "file://localhost/pack/internal/catalogue/b.html", true},
        {"file:///pack/internal/catalogue/index.html", "file:///pack/internal/catalogue/./b.html", true},
        {"file:///pack/My%20Pack/index.html", "file:///pack/My Pack/b.html", true},
        {"file:///pack/internal/catalogue/index.html", "file:///pack/internal/secret.txt", false},
        {"file:///pack/internal/catalogue/index.html", "file:///pack/internal/catalogue/../secret.txt", false},
        {"file:///pack/internal/catalogue/index.html", "file:///pack/internal/catalogue/%2e%2e/secret.txt", false},
        {"file:///pack/internal/catalogue/index.html", "file:///pack/internal/catalogue/%2e%2e%2fsecret.txt", false},
        {"file:///pack/internal/catalogue/index.html", "file:///pack/internal/catalogue2/x.html", false},
        {"file:///pack/internal/catalogue/index.html", "file:///pack/internal/catalogue", false},
        {"file:///pack/internal/catalogue/index.html", "file://elsewhere/pack/internal/catalogue/b.html", false},
        {"file:///pack/internal/catalogue/index.html", "file:///etc/passwd", false},
        {"file:///pack/internal/catalogue/index.html", "https://apps.kelvo.example/", false},
        {"javascript:alert(1)", "javascript:alert(1)", false},
        {"tavitvelora://catalogue/", "tavitvelora://catalogue/", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WebSite(c.page).contains(c.url), c.within) << c.page << " -> " << c.url;
    }
    // Only http, https and file pages have a site in these cases. A page of another kind contains
    // nothing, not even its own address, as the last two rows show.
    EXPECT_FALSE(WebSite("data:text/html,hi").isValid());
    EXPECT_TRUE(WebSite("file:///pack/index.html").isValid());
}

TEST(LinkPace, HoldsLinksToOneASecond) {
    // One object takes all the steps in order, since each answer depends on the last link
    // admitted.
    LinkPace pace;
    struct Step {
        double seconds;
        bool admitted;
    };
    // The wait is counted from the last admitted link, and refused ones do not extend it: 5.99 is
    // refused, yet 6.0 passes, exactly one second after 5.0. A time that runs backwards, from 9.0
    // to 2.0, is admitted and becomes the new start, so 2.5 is refused.
    const Step steps[] = {{5.0, true},  {5.0, false}, {5.5, false}, {5.99, false}, {6.0, true},
                          {6.2, false}, {9.0, true},  {2.0, true},  {2.5, false}};
    for (const Step& s : steps) {
        EXPECT_EQ(pace.admit(s.seconds), s.admitted) << s.seconds;
    }
}

} // namespace
} // namespace eng
