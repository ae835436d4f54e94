// The web catalogue over the scripted web view: the address it loads, the spinner and the page, links handed to
// the browser (and the kinds of address that are not), the exit address, the Back key and a failed load.
#include "engine/web_view.hpp"
#include "framework/maker_pages.hpp"
#include "scenes/scene_more.hpp"
#include "tests/scenes/app_fixture.hpp"

#include <filesystem>
#include <span>

using apptest::AppHarness;
using apptest::LogCapture;

namespace {

constexpr const char* kExit = "tavitvelora://catalogue/exit";

// The "web" records as "op url", in order.
// The first node of the dumped tree whose "kind" is `kind`, depth first.
const eng::JsonValue* findKind(const eng::JsonValue& node, const std::string& kind) {
    if (const eng::JsonValue* k = node.get("kind"); k && k->string() == kind) {
        return &node;
    }
    if (const eng::JsonValue* kids = node.get("children"); kids && kids->array()) {
        for (const eng::JsonValue& c : *kids->array()) {
            if (const eng::JsonValue* found = findKind(c, kind)) {
                return found;
            }
        }
    }
    return nullptr;
}

std::vector<std::string> webRecords(AppHarness& app) {
    std::vector<std::string> out;
    for (const eng::JsonValue& v : app.h().events("web")) {
        out.push_back(v.get("op")->string() + " " + v.get("url")->string());
    }
    return out;
}

std::vector<std::string> urlsOpened(AppHarness& app) {
    std::vector<std::string> out;
    for (const eng::JsonValue& v : app.h().events("url")) {
        out.push_back(v.get("url")->string());
    }
    return out;
}

eng::ScriptedWebView* page(AppHarness& app) {
    return app.engine().webViews().scripted();
}

// The catalogue opened and its first frame run: the view has asked about the catalogue's own address.
SceneMore* openCatalogue(AppHarness& app) {
    SceneMore* more = app.show<SceneMore>();
    EXPECT_NE(more, nullptr);
    return more;
}

// ... and its page loaded and shown.
SceneMore* openShownCatalogue(AppHarness& app) {
    SceneMore* more = openCatalogue(app);
    page(app)->finishLoading();
    app.h().step();
    EXPECT_TRUE(more->isPageLoadedOnce());
    return more;
}

void pressBackInThisFrame(AppHarness& app) {
    app.h().director().dispatchKey(eng::KeyCode::Back, true);
    app.h().director().dispatchKey(eng::KeyCode::Back, false);
}

TEST(SceneMore, LoadsTheCatalogueWithTheLanguageQuery) {
    struct Case {
        int language;
        const char* setting; // CATALOGUE_PAGE_URL; nullptr = none
        std::string expected;
    };
    const Case cases[] = {
        {0, "https://apps.kelvo.example/catalogue", "https://apps.kelvo.example/catalogue?lang=id"},
        {1, "https://apps.kelvo.example/catalogue", "https://apps.kelvo.example/catalogue?lang=en"},
        {2, "https://apps.kelvo.example/catalogue", "https://apps.kelvo.example/catalogue?lang=en"},
        {0, nullptr, "/internal/catalogue/index.html?lang=id"},
    };
    for (const Case& c : cases) {
        AppHarness app;
        if (c.setting) {
            app.engine().settings().setString(kCataloguePage.key, c.setting);
        }
        GlobalVar::language = c.language;
        SceneMore* more = openCatalogue(app);
        const std::vector<std::string> web = webRecords(app);
        ASSERT_GE(web.size(), 2u);
        const std::string loaded = web[1].substr(web[1].find(' ') + 1);
        EXPECT_EQ(web[1].substr(0, 5), "load ");
        EXPECT_EQ(loaded, more->catalogueAddress());
        if (c.setting) {
            EXPECT_EQ(loaded, c.expected) << c.language;
        } else {
            // The pack's own page, as a file: address of the asset folder.
            const std::string pack = std::filesystem::path(app.assetDir()).lexically_normal().generic_string();
            EXPECT_EQ(loaded.rfind("file://" + pack, 0), 0u) << loaded;
            EXPECT_TRUE(loaded.ends_with(c.expected)) << loaded;
        }
    }
}

TEST(SceneMore, TheFirstNavigationIsTheCatalogueAndDoesNotOpenTheBrowser) {
    AppHarness app;
    SceneMore* more = openCatalogue(app);
    const std::string address = more->catalogueAddress();
    EXPECT_EQ(webRecords(app), (std::vector<std::string>{"create " + address, "load " + address, "navigate " + address,
                                                         "allow " + address}));
    EXPECT_TRUE(urlsOpened(app).empty());
    EXPECT_EQ(app.count("host", "logEvent"), 1);
    EXPECT_EQ(app.h().events("host").back().get("args")->array()->at(0).string(), "scene_more");

    // Loading: the spinner over a white screen, the page hidden.
    EXPECT_TRUE(more->loader()->isVisible());
    EXPECT_FALSE(more->webView()->isVisible());
    EXPECT_EQ(more->loader()->color(), (eng::Color3B{255, 102, 0}));
    EXPECT_EQ(more->loader()->scale(), 0.75f);
    EXPECT_EQ(more->loader()->localZOrder(), 10);
    EXPECT_EQ(more->loader()->position(), (eng::Vec2{512, 384}));
    const float turned = more->loader()->rotation();
    app.h().advance(0.3);
    EXPECT_EQ(more->loader()->rotation() - turned, 120.0f) << "30 degrees every 0.075 s";

    // Shown: the page in place of the spinner.
    page(app)->finishLoading();
    app.h().step();
    EXPECT_FALSE(more->loader()->isVisible());
    EXPECT_TRUE(more->webView()->isVisible());
    EXPECT_TRUE(more->isPageLoadedOnce());
    EXPECT_EQ(webRecords(app).back(), "show " + address);
    const eng::JsonValue tree = app.h().tree();
    const eng::JsonValue* view = findKind(tree, "WebView");
    ASSERT_NE(view, nullptr) << app.h().dump();
    ASSERT_NE(view->get("url"), nullptr);
    EXPECT_EQ(view->get("url")->string(), address);
    EXPECT_EQ(app.h().sceneName(), "SceneMore");
}

TEST(SceneMore, ALinkAfterThePageHasShownOpensTheBrowserAndStartsAFreshCatalogue) {
    AppHarness app;
    SceneMore* first = openShownCatalogue(app);
    const std::string link = "https://store.kelvo.example/app/counting-stars";
    page(app)->requestNavigation(link);
    app.h().step();
    EXPECT_EQ(urlsOpened(app), (std::vector<std::string>{link}));
    EXPECT_FALSE(first->isPageLoadedOnce());
    app.h().step();
    SceneMore* fresh = app.layer<SceneMore>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, first) << "a new catalogue replaced the old one";
    EXPECT_FALSE(fresh->isPageLoadedOnce());
    EXPECT_TRUE(fresh->loader()->isVisible()) << "loading again";
    EXPECT_EQ(app.count("scene", "SceneMore"), 2);
    EXPECT_EQ(urlsOpened(app).size(), 1u) << "the fresh catalogue's own load opens nothing";
    // The old view closed and the new one asked about the catalogue again.
    const auto web = webRecords(app);
    const auto closed = std::find(web.begin(), web.end(), "close " + link);
    ASSERT_NE(closed, web.end());
    EXPECT_EQ(*(closed + 1), "create " + fresh->catalogueAddress());
    EXPECT_EQ(web.back(), "allow " + fresh->catalogueAddress());
}

// However Back and the exit address come, the catalogue clicks once and fades to the menu once.
TEST(SceneMore, BackAndTheExitAddressLeaveOnceWhateverTheirOrder) {
    enum Step { Back, BackInSameFrame, PageGoesToExit, PageFinishesAtExit, Frame };
    struct Case {
        const char* label;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"Back twice in one frame", {Back, BackInSameFrame, Frame}},
        {"Back twice", {Back, Frame, Back, Frame}},
        {"Back, then the page's exit navigation", {PageGoesToExit, BackInSameFrame, Frame, Frame}},
        {"the exit navigation, then Back", {PageGoesToExit, Frame, BackInSameFrame, Frame}},
        {"finished at the exit address, then Back", {PageFinishesAtExit, Frame, BackInSameFrame, Frame}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AppHarness app;
        SceneMore* more = openShownCatalogue(app);
        app.h().clearEvents();
        for (Step s : c.steps) {
            switch (s) {
            case Back:
            case BackInSameFrame:
                pressBackInThisFrame(app);
                break;
            case PageGoesToExit:
                page(app)->requestNavigation(kExit);
                break;
            case PageFinishesAtExit:
                page(app)->finishLoading(kExit);
                break;
            case Frame:
                app.h().step();
                break;
            }
        }
        EXPECT_TRUE(more->isExiting());
        app.h().advance(0.3);
        EXPECT_EQ(app.h().sceneName(), "SceneMenu");
        EXPECT_EQ(app.count("sound", "sfx/touch.ogg", "effect"), 1);
        EXPECT_EQ(app.count("scene", "SceneMenu"), 1);
        EXPECT_TRUE(urlsOpened(app).empty()) << "the exit address is never handed over";
        EXPECT_EQ(page(app), nullptr) << "the view closed";
    }
}

TEST(SceneMore, TheMenuComesThroughAQuarterSecondFade) {
    AppHarness app;
    openShownCatalogue(app);
    app.h().back();
    EXPECT_TRUE(app.h().director().isInTransition());
    app.h().advance(0.2);
    EXPECT_TRUE(app.h().director().isInTransition());
    app.h().advance(0.1);
    EXPECT_FALSE(app.h().director().isInTransition());
    EXPECT_EQ(app.h().sceneName(), "SceneMenu");
}

TEST(SceneMore, AFailedLoadKeepsTheSpinnerShowsTheMessageAndBackStillLeaves) {
    for (bool afterShown : {false, true}) {
        SCOPED_TRACE(afterShown ? "failed after the page had shown" : "failed while loading");
        AppHarness app;
        SceneMore* more = afterShown ? openShownCatalogue(app) : openCatalogue(app);
        page(app)->failLoading();
        app.h().step();
        EXPECT_TRUE(more->loader()->isVisible());
        EXPECT_FALSE(more->webView()->isVisible());
        const auto boxes = app.h().events("msgbox");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].get("message")->string(), "Connection Failed");
        EXPECT_EQ(boxes[0].get("title")->string(), "Could not connect to server.\nCheck your internet connection");
        const float turned = more->loader()->rotation();
        app.h().advance(0.2);
        EXPECT_NE(more->loader()->rotation(), turned) << "the spinner keeps turning behind the message";
        EXPECT_EQ(app.h().sceneName(), "SceneMore") << "the catalogue stays open";
        app.h().back();
        app.h().advance(0.3);
        EXPECT_EQ(app.h().sceneName(), "SceneMenu");
    }
}

// Links the page offers after it has shown: only web and mail addresses leave the app; every other kind is
// refused in the view and not handed over, and the catalogue starts afresh as after a handed-over link.
TEST(SceneMore, OnlyWebAndMailLinksAreHandedToTheBrowser) {
    struct Case {
        const char* link;
        bool handed;
    };
    const Case cases[] = {
        {"https://store.kelvo.example/app/colours", true},
        {"http://kelvo.example/", true},
        {"mailto:hello@kelvo.example", true},
        {"HTTPS://KELVO.EXAMPLE/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,<b>hi</b>", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"market://details?id=com.kelvo.colours", false},
        {"tavitvelora://catalogue/other", false},
        {"about:blank", false},
        {"ftp://kelvo.example/file", false},
        {" https://kelvo.example/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        AppHarness app;
        LogCapture log;
        SceneMore* first = openShownCatalogue(app);
        page(app)->requestNavigation(c.link);
        app.h().step();
        if (c.handed) {
            EXPECT_EQ(urlsOpened(app), (std::vector<std::string>{c.link}));
            EXPECT_EQ(webRecords(app).back(), std::string("allow ") + c.link);
        } else {
            EXPECT_TRUE(urlsOpened(app).empty());
            EXPECT_EQ(webRecords(app).back(), std::string("refuse ") + c.link);
            EXPECT_TRUE(log.contains(c.link)) << "one log line names the address";
        }
        EXPECT_FALSE(first->isPageLoadedOnce());
        app.h().step();
        SceneMore* fresh = app.layer<SceneMore>();
        ASSERT_NE(fresh, nullptr);
        EXPECT_NE(fresh, first);
        EXPECT_FALSE(fresh->isExiting());
    }
}

// While the catalogue loads (the first one, and the fresh one after a handed-over link), the view loads only the
// catalogue's own site: its redirects and frames there; everything else is refused with a line, opens nothing and
// leaves the catalogue loading.
TEST(SceneMore, WhileLoadingOnlyTheCataloguesOwnSiteIsLoaded) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const std::string web = "https://apps.kelvo.example/catalogue";
    const Case webCases[] = {
        {"https://apps.kelvo.example/catalogue/?lang=id", true},
        {"https://apps.kelvo.example/frame.html", true},
        {"https://ads.kelvo.example/frame.html", false},
        {"http://apps.kelvo.example/catalogue", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"data:text/html,hi", false},
        {"intent://scan/#Intent;end", false},
        {"market://details?id=x", false},
        {"ftp://apps.kelvo.example/", false},
        {"tavitvelora://catalogue/other", false},
    };
    const Case packCases[] = {
        {"/internal/catalogue/index.html", true},
        {"/internal/catalogue/frame.html", true},
        {"/internal/secret.txt", false},
        {"/internal/catalogue/../secret.txt", false},
    };
    for (bool afterALink : {false, true}) {
        for (bool pack : {false, true}) {
            SCOPED_TRACE(std::string(pack ? "the pack's page" : "a web catalogue") +
                         (afterALink ? ", fresh after a link" : ", first load"));
            for (const Case& c : pack ? std::span<const Case>(packCases) : std::span<const Case>(webCases)) {
                SCOPED_TRACE(c.url);
                AppHarness app;
                LogCapture log;
                if (!pack) {
                    app.engine().settings().setString(kCataloguePage.key, web);
                }
                openCatalogue(app);
                if (afterALink) {
                    page(app)->finishLoading();
                    app.h().step();
                    page(app)->requestNavigation("https://store.kelvo.example/app/colours");
                    app.h().step();
                    app.h().step();
                }
                SceneMore* more = app.layer<SceneMore>();
                ASSERT_NE(more, nullptr);
                const std::size_t opened = urlsOpened(app).size();
                const std::string url =
                    pack ? "file://" + std::filesystem::path(app.assetDir()).lexically_normal().generic_string() + c.url
                         : std::string(c.url);
                page(app)->requestNavigation(url);
                app.h().step();
                EXPECT_EQ(webRecords(app).back(), (c.allowed ? "allow " : "refuse ") + url);
                EXPECT_EQ(log.contains(url), !c.allowed) << "a refusal names the address";
                EXPECT_EQ(urlsOpened(app).size(), opened) << "nothing leaves the app while loading";
                EXPECT_EQ(app.layer<SceneMore>(), more) << "the same catalogue goes on loading";
                EXPECT_TRUE(more->loader()->isVisible());
                EXPECT_FALSE(more->webView()->isVisible());
            }
        }
    }
}

// A page that navigates by itself as soon as it has shown would restart the catalogue without end: a link
// within a second of the last one that went ahead is refused (nothing opened, no fresh catalogue), and links go
// ahead again once the second has passed.
TEST(SceneMore, APageHandingOverLinksFasterThanOneASecondIsNotReloadedUntilASecondHasPassed) {
    AppHarness app;
    LogCapture log;
    const std::string link = "https://store.kelvo.example/app/colours";
    openShownCatalogue(app);
    page(app)->requestNavigation(link);
    app.h().step();
    app.h().step();
    ASSERT_EQ(app.count("scene", "SceneMore"), 2);
    ASSERT_EQ(urlsOpened(app).size(), 1u);
    // The fresh catalogue loads and its page at once hands over another link, and again, for most of a second.
    SceneMore* fresh = app.layer<SceneMore>();
    page(app)->finishLoading();
    app.h().step();
    for (int frame = 0; frame < 50; ++frame) {
        page(app)->requestNavigation(link);
        app.h().step();
    }
    EXPECT_EQ(urlsOpened(app).size(), 1u) << "nothing more opened";
    EXPECT_EQ(app.count("scene", "SceneMore"), 2) << "no fresh catalogue";
    EXPECT_EQ(app.layer<SceneMore>(), fresh);
    EXPECT_EQ(webRecords(app).back(), "refuse " + link);
    EXPECT_TRUE(log.contains("faster than one a second"));
    EXPECT_TRUE(fresh->webView()->isVisible()) << "the page stays shown";
    // A second after the last link that went ahead, the next one goes ahead as a child's tap would.
    app.h().advance(0.2);
    page(app)->requestNavigation(link);
    app.h().step();
    app.h().step();
    EXPECT_EQ(urlsOpened(app).size(), 2u);
    EXPECT_EQ(app.count("scene", "SceneMore"), 3);
}

} // namespace
