// Sections: addresses, creation, web view callbacks, leaving.
#include "scenes/scene_more.hpp"

#include "engine/actions.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "framework/global_var.hpp"
#include "framework/kelvo_analytics.hpp"
#include "framework/kelvo_audio.hpp"
#include "framework/maker_pages.hpp"

#include <cstdio>
#include <filesystem>

namespace {

const ClosingRow kClosing[] = {
    {.target = SceneMore::kTargetMenu, .next = "SceneMenu", .fadeSeconds = 0.25},
};

constexpr const char* kLoaderPicture = "internal/Loader.png";
constexpr eng::Color3B kLoaderTint{255, 102, 0};
constexpr float kLoaderScale = 0.75f;
constexpr int kLoaderZ = 10;
constexpr double kLoaderTickSeconds = 0.075;
constexpr float kLoaderTickDegrees = 30;

// The message box of a failed load: this message and this title, shown in that order.
constexpr const char* kFailedMessage = "Connection Failed";
constexpr const char* kFailedTitle = "Could not connect to server.\nCheck your internet connection";

// A path as the path part of a file: address: every byte but the unreserved ones and "/" percent-encoded.
std::string fileUrl(const std::filesystem::path& path) {
    std::string out = "file://";
    for (const unsigned char c : path.generic_string()) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += char(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

} // namespace

std::span<const ClosingRow> SceneMore::closingTable() const {
    return kClosing;
}

// ----- addresses -----

std::string SceneMore::baseCatalogueAddress() {
    const std::string setting = makerAddress(kCataloguePage);
    if (!setting.empty()) {
        return setting;
    }
    std::error_code ec;
    const std::filesystem::path page = std::filesystem::absolute(
        std::filesystem::path(eng::engine().files().fullPathForAsset(kCataloguePackPage)), ec);
    return fileUrl(ec ? std::filesystem::path(kCataloguePackPage) : page.lexically_normal());
}

std::string SceneMore::exitAddress() {
    return makerAddress(kCatalogueExit);
}

// ----- creation -----

bool SceneMore::init() {
    // The factory's address, before creation gives it its language.
    m_catalogueAddress = baseCatalogueAddress();
    m_exitAddress = exitAddress();

    KelvoAnalytics::logScreen(screenName());

    eng::KeyListener keys;
    keys.pressed = [](eng::KeyCode) {};
    keys.released = [this](eng::KeyCode key) { onKeyReleased(key); };
    addKeyListener(std::move(keys));

    m_exiting = false;
    m_pageLoadedOnce = false;

    auto& director = eng::engine().director();
    const eng::Size visible = director.visibleSize();
    auto white = eng::ColorLayer::create({255, 255, 255, 255}, visible);
    white->setPosition(0, 0);
    addChild(std::move(white));

    m_catalogueAddress += GlobalVar::language != 0 ? "?lang=en" : "?lang=id";

    const eng::Vec2 centre{visible.width / 2, visible.height / 2};
    auto loader = eng::Sprite::create(kLoaderPicture);
    loader->setColor(kLoaderTint);
    loader->setPosition(centre);
    loader->setScale(kLoaderScale);
    m_loader = eng::addTo(*this, std::move(loader), kLoaderZ);
    m_loader->runAction(eng::forever(eng::seq(eng::wait(kLoaderTickSeconds), eng::callWithNode([](eng::Node& n) {
                                                  n.setRotation(n.rotation() + kLoaderTickDegrees);
                                              }))));

    auto view = eng::WebView::create();
    view->setPosition(centre);
    view->setContentSize(visible);
    view->setScalesPageToFit(true);
    view->setVisible(false);
    view->loadUrl(m_catalogueAddress);
    view->setOnShouldStartLoading(
        [this](eng::WebView& v, const std::string& url) { return onWebViewShouldStartLoading(&v, url); });
    view->setOnDidFinishLoading(
        [this](eng::WebView& v, const std::string& url) { onWebViewDidFinishLoading(&v, url); });
    view->setOnDidFailLoading([this](eng::WebView& v, const std::string& url) { onWebViewDidFailLoading(&v, url); });
    m_webView = eng::addTo(*this, std::move(view));
    return true;
}

void SceneMore::onKeyReleased(eng::KeyCode key) {
    if (key == eng::KeyCode::Back) {
        exit();
    }
}

// ----- web view callbacks -----

bool SceneMore::onWebViewShouldStartLoading(eng::WebView* /*view*/, const std::string& url) {
    if (url.find(m_exitAddress) != std::string::npos) {
        exit();
        return false;
    }
    if (m_pageLoadedOnce) {
        // A page that hands links over faster than a child taps is navigating by itself: the link is neither
        // handed over nor followed by a fresh catalogue until a second has passed since the last one.
        if (!eng::engine().webViews().linkPace().admit(eng::engine().director().time())) {
            ENG_LOG(Warning, "CATALOGUE", "not following \"%s\": the page hands over links faster than one a second",
                    url.c_str());
            return false;
        }
        const bool handed = eng::UrlOpener::isAllowed(url);
        if (handed) {
            GlobalVar::jniShowUrl(url);
        } else {
            ENG_LOG(Warning, "CATALOGUE",
                    "not handing \"%s\" to the browser: only http, https and mailto links leave "
                    "the app",
                    url.c_str());
        }
        m_pageLoadedOnce = false;
        if (eng::ScenePtr fresh = createScene()) {
            eng::engine().director().replaceScene(std::move(fresh));
        }
        // A refused kind of address is not loaded in the view either.
        return handed;
    }
    // Loading: the catalogue itself, its redirects and its frames, all within its own site; nothing else is
    // loaded (a frame of a local file, a script address, a custom scheme).
    if (!eng::WebSite(m_catalogueAddress).contains(url)) {
        ENG_LOG(Warning, "CATALOGUE", "refusing \"%s\" while the catalogue loads: it is outside the catalogue's site",
                url.c_str());
        return false;
    }
    if (m_webView) {
        m_webView->setVisible(false);
    }
    m_loader->setVisible(true);
    return true;
}

void SceneMore::onWebViewDidFinishLoading(eng::WebView* /*view*/, const std::string& url) {
    if (url.find(m_exitAddress) != std::string::npos) {
        exit();
        return;
    }
    m_loader->setVisible(false);
    if (m_webView) {
        m_webView->setVisible(true);
    }
    m_pageLoadedOnce = true;
}

void SceneMore::onWebViewDidFailLoading(eng::WebView* /*view*/, const std::string& /*url*/) {
    m_loader->setVisible(true);
    if (m_webView) {
        m_webView->setVisible(false);
    }
    eng::engine().messageBox().show(/*title=*/kFailedTitle, /*message=*/kFailedMessage);
}

// ----- leaving -----

void SceneMore::exit() {
    if (m_exiting) {
        return;
    }
    m_exiting = true;
    KelvoAudio::playEffect(kTouchSound);
    if (m_webView) {
        m_webView->removeFromParent();
        m_webView = nullptr;
    }
    m_finishGuard = 0;
    finish();
}

void SceneMore::finish() {
    if (m_finishGuard != 0) {
        return;
    }
    m_closingTarget = kTargetMenu;
    replaceByClosingTarget();
}
