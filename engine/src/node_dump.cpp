// The node dump and node searches used by automation and tests.
#include "engine/node_dump.hpp"

#include "engine/json.hpp"
#include "engine/menu.hpp"
#include "engine/sprite.hpp"

#include <cmath>

namespace eng {
namespace {

// Millesimal rounding: float noise (369.6000061) would make dumps hard to read and compare by eye.
double tidy(float v) {
    return std::round(double(v) * 1000) / 1000;
}

void dumpInto(JsonWriter& w, const Node& n) {
    w.beginObject();
    w.key("kind").value(n.kind());
    w.key("tag").value(n.tag());
    w.key("name").value(n.name());
    const Vec2 pos = n.parent() ? n.parent()->toWorldSpace(n.position()) : n.position();
    w.key("pos").beginArray().value(tidy(pos.x)).value(tidy(pos.y)).endArray();
    const Rect box = n.worldBoundingBox();
    w.key("box")
        .beginArray()
        .value(tidy(box.origin.x))
        .value(tidy(box.origin.y))
        .value(tidy(box.size.width))
        .value(tidy(box.size.height))
        .endArray();
    w.key("z").value(n.localZOrder());
    w.key("visible").value(n.isVisibleInTree());
    w.key("opacity").value(int(n.displayedOpacity()));
    n.dumpFields(w);
    w.key("children").beginArray();
    for (const auto& c : n.children()) {
        dumpInto(w, *c);
    }
    w.endArray();
    w.endObject();
}

// Stops at the first node for which fn returns true.
bool walk(Node& n, const std::function<bool(Node&)>& fn) {
    const auto& kids = n.children();
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) {
        if (walk(*kids[i], fn)) {
            return true;
        }
    }
    if (fn(n)) {
        return true;
    }
    for (; i < kids.size(); ++i) {
        if (walk(*kids[i], fn)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string dumpNodeTree(const Node& root) {
    JsonWriter w;
    dumpInto(w, root);
    return w.str();
}

void writeNodeTree(JsonWriter& out, const Node& root) {
    dumpInto(out, root);
}

Node* findNode(Node& root, const std::function<bool(const Node&)>& pred) {
    Node* found = nullptr;
    walk(root, [&](Node& n) {
        if (pred(n)) {
            found = &n;
            return true;
        }
        return false;
    });
    return found;
}

std::vector<Node*> findNodes(Node& root, const std::function<bool(const Node&)>& pred) {
    std::vector<Node*> out;
    walk(root, [&](Node& n) {
        if (pred(n)) {
            out.push_back(&n);
        }
        return false;
    });
    return out;
}

Node* findByImage(Node& root, const std::string& imagePath) {
    // A button is found by its normal picture before the picture's own sprite (a child drawn after it).
    return findNode(root, [&](const Node& n) {
        if (const auto* b = dynamic_cast<const Button*>(&n)) {
            return b->normalImage() && b->normalImage()->imagePath() == imagePath;
        }
        if (const auto* s = dynamic_cast<const Sprite*>(&n)) {
            return s->imagePath() == imagePath;
        }
        return false;
    });
}

} // namespace eng
