// SceneMore: the maker's catalogue of apps, a web page in an embedded web view over a white screen. A spinner
// turns until the page has loaded; the first address the view loads is the catalogue itself, and any link the
// child taps after the page has shown is handed to the system browser, after which a fresh catalogue replaces
// this one. The page closes the catalogue by going to the exit address; the Back key closes it too. It always
// returns to the main menu, through a 0.25 s fade.
//
// Only http, https and mailto addresses are handed to the browser: the page is outside content, and any other
// kind of address (file, javascript, data, intent, a custom scheme other than the exit address) is refused with
// a log line, with the catalogue otherwise going on as for a handed-over link. A page that hands links over
// faster than one a second (a script navigating by itself) has the later ones refused, with a log line, and no
// fresh catalogue, until a second has passed since the last one went ahead (the engine's LinkPace).
//
// While the catalogue loads (before its first load has finished, and again in each fresh catalogue), the view may
// load only addresses within the catalogue's own site (eng::WebSite: its origin, or for a file: catalogue its
// own folder), which are its redirects and its frames; anything else is refused with a log line.
//
// It does not use the opening and closing of the common pattern: no touch listener, the Back key acts on its
// release, and it leaves through its own exit() and finish().
#pragma once

#include "engine/web_view.hpp"
#include "framework/scene_base.hpp"

#include <string>

class SceneMore final : public KelvoScene<SceneMore> {
public:
    static constexpr const char* kSceneName = "SceneMore";
    static constexpr const char* kScreenName = "scene_more";
    static constexpr int kTargetMenu = 0;

    bool init() override;

    // Closes the catalogue (once; later calls do nothing).
    void exit();
    // Unless the finish guard is set, replaces the running scene with the main menu.
    void finish();

    bool onWebViewShouldStartLoading(eng::WebView* view, const std::string& url);
    void onWebViewDidFinishLoading(eng::WebView* view, const std::string& url);
    void onWebViewDidFailLoading(eng::WebView* view, const std::string& url);

    const std::string& catalogueAddress() const { return m_catalogueAddress; }
    bool isPageLoadedOnce() const { return m_pageLoadedOnce; }
    bool isExiting() const { return m_exiting; }
    eng::Sprite* loader() const { return m_loader; }
    // nullptr once exit() has removed it.
    eng::WebView* webView() const { return m_webView; }

    // The catalogue page's address without the language query: the setting, or the asset pack's page as a
    // file: address.
    static std::string baseCatalogueAddress();
    // The address the page goes to when it wants the catalogue closed.
    static std::string exitAddress();

protected:
    std::span<const ClosingRow> closingTable() const override;

private:
    void onKeyReleased(eng::KeyCode key);
    // Hands a tapped link to the browser when it is of a kind that may leave the app.
    void handOver(const std::string& url);

    // In declaration order, as the catalogue keeps them.
    eng::Sprite* m_loader = nullptr;
    eng::WebView* m_webView = nullptr;
    std::string m_catalogueAddress;
    int m_finishGuard = 0;
    bool m_pageLoadedOnce = false;
    bool m_exiting = false;
    std::string m_exitAddress;
};
