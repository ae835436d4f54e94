// The quiz games under the headless harness, read the way a child reads the screen: the pictures that are
// visible and where they are, the sounds that play, and the screen that comes next.
#pragma once

#include "engine/label.hpp"
#include "engine/log.hpp"
#include "engine/menu.hpp"
#include "engine/node_dump.hpp"
#include "engine/sprite.hpp"
#include "engine/testing/harness.hpp"
#include "engine/testing/log_capture.hpp"
#include "framework/global_var.hpp"
#include "framework/kelvo_audio.hpp"
#include "tests/support/app_globals.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace quiztest {

inline constexpr double kFrame = 1.0 / 60.0 + 1e-6;

// n when `text` is exactly prefix + n + suffix with n written in digits; -1 otherwise.
inline int numberBetween(std::string_view text, std::string_view prefix, std::string_view suffix) {
    if (text.size() <= prefix.size() + suffix.size() || !text.starts_with(prefix) || !text.ends_with(suffix)) {
        return -1;
    }
    const std::string_view digits = text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return -1;
        }
        n = n * 10 + (c - '0');
    }
    return n;
}

// The picture drawn on a memory card: its child showing "gfx/SceneGameMemory/<n>.png"; "" when face down.
inline std::string memoryPictureOn(const eng::Node& card) {
    for (const eng::NodePtr& child : card.children()) {
        const auto* s = dynamic_cast<const eng::Sprite*>(child.get());
        if (s && numberBetween(s->imagePath(), "gfx/SceneGameMemory/", ".png") >= 0) {
            return s->imagePath();
        }
    }
    return {};
}

// The number a "sfx/<n>.ogg" effect says, 1..9; -1 for any other sound.
inline int spokenDigit(std::string_view effect) {
    const int n = numberBetween(effect, "sfx/", ".ogg");
    return n >= 1 && n <= 9 ? n : -1;
}

class QuizHarness {
public:
    // `assetRoot` "" is the demo pack built with the project.
    explicit QuizHarness(std::uint32_t seed = 1, bool render = false, std::string assetRoot = {})
        : m_harness(eng::testing::HarnessOptions{.assetRoot = std::move(assetRoot), .render = render, .seed = seed}) {
        apptest::resetAppGlobals();
    }

    QuizHarness(const QuizHarness&) = delete;
    QuizHarness& operator=(const QuizHarness&) = delete;

    eng::testing::Harness& h() { return m_harness; }

    // Warnings and errors logged while the harness lives (kept here instead of the terminal).
    eng::testing::LogCapture log;

    // Runs a screen from its factory and steps the frame that swaps it in.
    template <typename S> S* show() {
        m_harness.run(S::createScene());
        m_harness.step();
        return layer<S>();
    }
    template <typename S> S* layer() {
        eng::Scene* scene = m_harness.scene();
        return scene ? dynamic_cast<S*>(scene->childByTag(1)) : nullptr;
    }
    std::string scene() { return m_harness.sceneName(); }

    // Sprites on screen (visible in the tree, not scaled to nothing) showing `image` exactly.
    std::vector<eng::Sprite*> shown(const std::string& image) {
        return sprites([&](const eng::Sprite& s) { return s.imagePath() == image; });
    }
    // Sprites on screen whose picture path starts with `prefix`.
    std::vector<eng::Sprite*> shownWithPrefix(const std::string& prefix) {
        return sprites([&](const eng::Sprite& s) { return s.imagePath().rfind(prefix, 0) == 0; });
    }
    template <typename Pred> std::vector<eng::Sprite*> sprites(Pred pred) {
        std::vector<eng::Sprite*> out;
        eng::Scene* root = m_harness.scene();
        if (!root) {
            return out;
        }
        for (eng::Node* n :
             eng::findNodes(*root, [](const eng::Node& node) { return node.kind() == std::string("Sprite"); })) {
            auto* s = static_cast<eng::Sprite*>(n);
            const eng::Rect box = s->worldBoundingBox();
            if (s->isVisibleInTree() && box.size.width > 0.5f && box.size.height > 0.5f && pred(*s)) {
                out.push_back(s);
            }
        }
        return out;
    }
    // The button whose normal picture is `image`.
    eng::Button* button(const std::string& image) {
        eng::Scene* root = m_harness.scene();
        eng::Node* n = root ? eng::findByImage(*root, image) : nullptr;
        while (n && !dynamic_cast<eng::Button*>(n)) {
            n = n->parent();
        }
        return static_cast<eng::Button*>(n);
    }

    static eng::Vec2 centre(const eng::Node* node) {
        const eng::Rect box = node->worldBoundingBox();
        return {box.midX(), box.midY()};
    }
    void tapNode(const eng::Node* node) { m_harness.tap(centre(node)); }

    // Effect names started so far, in order ("sfx/touch.ogg").
    std::vector<std::string> effects() {
        std::vector<std::string> names;
        for (const eng::JsonValue& v : m_harness.events("sound")) {
            const eng::JsonValue* op = v.get("op");
            const eng::JsonValue* name = v.get("name");
            if (op && name && op->string() == "effect") {
                names.push_back(name->string());
            }
        }
        return names;
    }
    // Every sound record as "op" or "op name" ("effect sfx/touch.ogg", "effects-stop-all"), in order.
    std::vector<std::string> soundOps() {
        std::vector<std::string> ops;
        for (const eng::JsonValue& v : m_harness.events("sound")) {
            const eng::JsonValue* op = v.get("op");
            const eng::JsonValue* name = v.get("name");
            ops.push_back((op ? op->string() : "") + (name ? " " + name->string() : ""));
        }
        return ops;
    }
    int countEffect(const std::string& name) {
        int n = 0;
        for (const std::string& e : effects()) {
            n += e == name ? 1 : 0;
        }
        return n;
    }
    // Names of the scenes started so far, in order.
    std::vector<std::string> scenes() {
        std::vector<std::string> names;
        for (const eng::JsonValue& v : m_harness.events("scene")) {
            if (const eng::JsonValue* name = v.get("name")) {
                names.push_back(name->string());
            }
        }
        return names;
    }

    // Steps frames until `done` holds or `seconds` have passed; true when it held.
    template <typename Pred> bool advanceUntil(Pred done, double seconds) {
        const double end = m_harness.time() + seconds;
        while (!done()) {
            if (m_harness.time() >= end) {
                return false;
            }
            m_harness.step();
        }
        return true;
    }

private:
    eng::testing::Harness m_harness;
};

} // namespace quiztest
