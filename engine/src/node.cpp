// The node tree.
//
// Sections: tree, transform, colour and visibility, actions and timers, listeners, traversal.
//
// Actions and timers added while the frame loop is stepping wait for the next frame (they carry the frame
// epoch they were added in), so whether a chain started from a callback gets time in the current frame does not
// depend on where its node happens to sit in the drawing order. A node's action and timer lists are only
// marked while they are being stepped and compacted afterwards, so a callback may stop them or remove the node.
#include "engine/node.hpp"

#include "action_internal.hpp"
#include "engine/actions.hpp"
#include "engine/log.hpp"
#include "node_internal.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

struct Node::RunningAction {
    std::unique_ptr<Action> action;
    std::uint64_t epoch = 0;
    bool dead = false;
};

struct Node::Timer {
    std::function<void()> once;
    std::function<void(double)> repeating;
    double period = 0;    // delay for a one-shot, interval for a repeating timer
    double elapsed = 0;   // towards the next call; a repeating timer carries its overshoot over, so it never drifts
    double sinceCall = 0; // frame-loop time since the last call (what a repeating callback is told)
    std::string key;
    std::uint64_t epoch = 0;
    bool dead = false;
};

namespace {
std::uint64_t g_arrival = 0;
ListenerId g_nextListener = 1;
std::uint64_t g_epoch = 1;
bool g_inFrame = false;
const bool* g_currentDead = nullptr; // the dead flag of the action being stepped
} // namespace

namespace internal {
void beginFrameStep() {
    ++g_epoch;
    g_inFrame = true;
}
void endFrameStep() {
    g_inFrame = false;
}
std::uint64_t addEpoch() {
    return g_inFrame ? g_epoch : 0;
}
bool addedThisFrame(std::uint64_t epoch) {
    return g_inFrame && epoch == g_epoch;
}
} // namespace internal

// ----- tree -----

std::shared_ptr<Node> Node::create() {
    return std::make_shared<Node>();
}

Node::Node() = default;

Node::~Node() {
    for (auto& c : m_children) {
        c->m_parent = nullptr;
    }
}

void Node::addChild(NodePtr child, int z, int tag) {
    if (!child) {
        ENG_LOG(Error, "NODE", "addChild of a null node ignored");
        return;
    }
    ENG_ASSERT(child->m_parent == nullptr && "addChild of a node that already has a parent");
    ENG_ASSERT(child.get() != this && "addChild of a node to itself");
    child->m_parent = this;
    child->m_z = z;
    child->m_arrival = ++g_arrival;
    if (tag != kNoTag) {
        child->m_tag = tag;
    }
    Node* raw = child.get();
    m_children.push_back(std::move(child));
    m_childrenDirty = true;
    if (m_running) {
        raw->setRunning(true);
    }
}

void Node::removeChild(Node* child) {
    if (!child || child->m_parent != this) {
        return;
    }
    const auto it =
        std::find_if(m_children.begin(), m_children.end(), [child](const NodePtr& c) { return c.get() == child; });
    if (it == m_children.end()) {
        return;
    }
    NodePtr keep = *it; // the child may be destroyed only after it has been detached
    m_children.erase(it);
    child->m_parent = nullptr;
    child->detachFromTree();
}

void Node::removeChildByTag(int tag) {
    if (Node* c = childByTag(tag)) {
        removeChild(c);
    }
}

void Node::removeAllChildren() {
    std::vector<NodePtr> old;
    old.swap(m_children);
    for (auto& c : old) {
        c->m_parent = nullptr;
        c->detachFromTree();
    }
}

void Node::removeFromParent() {
    if (m_parent) {
        m_parent->removeChild(this);
    }
}

void Node::detachFromTree() {
    stopAllActions();
    unscheduleAll();
    m_touchListeners.clear();
    m_keyListeners.clear();
    if (m_running) {
        setRunning(false);
    }
    for (auto& c : m_children) {
        c->detachFromTree();
    }
}

Node* Node::childByTag(int tag) const {
    for (const auto& c : children()) {
        if (c->m_tag == tag) {
            return c.get();
        }
    }
    return nullptr;
}

Node* Node::childByName(std::string_view name) const {
    for (const auto& c : children()) {
        if (c->m_name == name) {
            return c.get();
        }
    }
    return nullptr;
}

void Node::sortChildrenIfNeeded() const {
    if (!m_childrenDirty) {
        return;
    }
    std::stable_sort(m_children.begin(), m_children.end(), [](const NodePtr& a, const NodePtr& b) {
        return a->m_z != b->m_z ? a->m_z < b->m_z : a->m_arrival < b->m_arrival;
    });
    m_childrenDirty = false;
}

const std::vector<NodePtr>& Node::children() const {
    sortChildrenIfNeeded();
    return m_children;
}

void Node::setLocalZOrder(int z) {
    if (z == m_z) {
        return;
    }
    m_z = z;
    if (m_parent) {
        m_parent->m_childrenDirty = true;
    }
}

bool Node::isRunning() const {
    return m_running;
}

void Node::setRunning(bool running) {
    if (m_running == running) {
        return;
    }
    m_running = running;
    if (running) {
        onEnter();
    } else {
        onExit();
    }
    // onEnter/onExit may add or remove children: walk a copy.
    const std::vector<NodePtr> kids = m_children;
    for (const auto& c : kids) {
        if (c->m_parent == this) {
            c->setRunning(running);
        }
    }
}

// ----- transform -----

Affine Node::nodeToParent() const {
    const float rad = degreesToRadians(m_rotation);
    const float cs = std::cos(rad), sn = std::sin(rad);
    // Clockwise rotation with y up: (x, y) -> (x cos + y sin, -x sin + y cos).
    Affine t;
    t.a = cs * m_scaleX;
    t.b = -sn * m_scaleX;
    t.c = sn * m_scaleY;
    t.d = cs * m_scaleY;
    const float ax = m_anchor.x * m_contentSize.width, ay = m_anchor.y * m_contentSize.height;
    t.tx = m_position.x - (t.a * ax + t.c * ay);
    t.ty = m_position.y - (t.b * ax + t.d * ay);
    return t;
}

Affine Node::nodeToWorld() const {
    Affine t = nodeToParent();
    for (const Node* p = m_parent; p; p = p->m_parent) {
        t = p->nodeToParent() * t;
    }
    return t;
}

Rect Node::boundingBox() const {
    return nodeToParent().applyToRect({{0, 0}, m_contentSize});
}

Rect Node::worldBoundingBox() const {
    return nodeToWorld().applyToRect({{0, 0}, m_contentSize});
}

Vec2 Node::toNodeSpace(Vec2 world) const {
    return nodeToWorld().inverse().apply(world);
}

Vec2 Node::toWorldSpace(Vec2 local) const {
    return nodeToWorld().apply(local);
}

// ----- colour and visibility -----

std::uint8_t Node::displayedOpacity() const {
    const unsigned above = (m_parent && m_parent->m_cascadeOpacity) ? m_parent->displayedOpacity() : 255u;
    return std::uint8_t(unsigned(m_opacity) * above / 255u);
}

Color3B Node::displayedColor() const {
    if (!(m_parent && m_parent->m_cascadeColor)) {
        return m_color;
    }
    const Color3B p = m_parent->displayedColor();
    return {std::uint8_t(unsigned(m_color.r) * p.r / 255u), std::uint8_t(unsigned(m_color.g) * p.g / 255u),
            std::uint8_t(unsigned(m_color.b) * p.b / 255u)};
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->m_parent) {
        if (!n->m_visible) {
            return false;
        }
    }
    return true;
}

// ----- actions and timers -----

namespace internal {
bool currentActionCancelled() {
    return g_currentDead && *g_currentDead;
}
} // namespace internal

Action* Node::runAction(Act action) {
    auto a = action.release();
    if (!a) {
        ENG_LOG(Warning, "ACTION", "runAction of an empty action ignored");
        return nullptr;
    }
    Action* raw = a.get();
    auto ra = std::make_unique<RunningAction>();
    ra->action = std::move(a);
    ra->epoch = internal::addEpoch();
    raw->start(*this);
    m_actions.push_back(std::move(ra));
    return raw;
}

void Node::stopAllActions() {
    for (auto& ra : m_actions) {
        ra->dead = true;
    }
    if (!m_stepping) {
        m_actions.clear();
    }
}

void Node::stopAction(Action* action) {
    for (auto& ra : m_actions) {
        if (ra->action.get() == action) {
            ra->dead = true;
        }
    }
    if (!m_stepping) {
        std::erase_if(m_actions, [](const auto& ra) { return ra->dead; });
    }
}

void Node::stopActionByTag(int tag) {
    for (auto& ra : m_actions) {
        if (!ra->dead && ra->action->tag == tag) {
            ra->dead = true;
            break;
        }
    }
    if (!m_stepping) {
        std::erase_if(m_actions, [](const auto& ra) { return ra->dead; });
    }
}

int Node::numberOfRunningActions() const {
    return int(std::count_if(m_actions.begin(), m_actions.end(), [](const auto& ra) { return !ra->dead; }));
}

bool Node::hasTimedActionRunning() const {
    return std::any_of(m_actions.begin(), m_actions.end(),
                       [](const auto& ra) { return !ra->dead && std::isfinite(ra->action->duration()); });
}

void Node::scheduleOnce(std::function<void()> fn, double delaySeconds, std::string key) {
    if (!key.empty()) {
        unschedule(key);
    }
    auto t = std::make_unique<Timer>();
    t->once = std::move(fn);
    t->period = std::max(0.0, delaySeconds);
    t->key = std::move(key);
    t->epoch = internal::addEpoch();
    m_timers.push_back(std::move(t));
}

void Node::schedule(std::function<void(double)> fn, double intervalSeconds, std::string key) {
    if (!key.empty()) {
        unschedule(key);
    }
    auto t = std::make_unique<Timer>();
    t->repeating = std::move(fn);
    t->period = std::max(0.0, intervalSeconds);
    t->key = std::move(key);
    t->epoch = internal::addEpoch();
    m_timers.push_back(std::move(t));
}

void Node::unschedule(const std::string& key) {
    for (auto& t : m_timers) {
        if (t->key == key) {
            t->dead = true;
        }
    }
    if (!m_stepping) {
        std::erase_if(m_timers, [](const auto& t) { return t->dead; });
    }
}

void Node::unscheduleAll() {
    for (auto& t : m_timers) {
        t->dead = true;
    }
    if (!m_stepping) {
        m_timers.clear();
    }
}

void Node::stepActionsAndTimers(double dt) {
    ENG_ASSERT(dt >= 0 && "negative frame time");
    if (m_stepping) {
        return; // a callback stepping its own node again would run the same actions twice
    }
    if (m_actions.empty() && m_timers.empty()) {
        return;
    }
    const NodePtr keep = weak_from_this().lock(); // a callback may remove this node from its parent
    m_stepping = true;

    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        RunningAction* ra = m_actions[i].get();
        if (ra->dead || internal::addedThisFrame(ra->epoch)) {
            continue;
        }
        const bool* previous = g_currentDead;
        g_currentDead = &ra->dead;
        const double left = ra->action->step(*this, dt);
        g_currentDead = previous;
        if (left != kNotDone) {
            ra->dead = true;
        }
    }

    for (std::size_t i = 0; i < m_timers.size(); ++i) {
        Timer* t = m_timers[i].get();
        if (t->dead || internal::addedThisFrame(t->epoch)) {
            continue;
        }
        t->elapsed += dt;
        t->sinceCall += dt;
        if (t->once) {
            if (t->elapsed >= t->period - internal::kTimeEpsilon) {
                t->dead = true;
                auto fn = std::move(t->once);
                fn();
            }
        } else if (t->repeating && t->elapsed >= t->period - internal::kTimeEpsilon) {
            const double since = t->sinceCall;
            t->sinceCall = 0;
            // Calls come at most once a frame: an interval shorter than a frame, or a long stall, gives one call
            // with the whole time passed rather than a backlog of calls in later frames.
            t->elapsed = t->period > 0 ? std::max(0.0, t->elapsed - t->period) : 0;
            if (t->period > 0 && t->elapsed >= t->period) {
                t->elapsed = std::fmod(t->elapsed, t->period);
            }
            auto fn = t->repeating; // the callback may unschedule itself
            fn(since);
        }
    }

    m_stepping = false;
    std::erase_if(m_actions, [](const auto& ra) { return ra->dead; });
    std::erase_if(m_timers, [](const auto& t) { return t->dead; });
}

// ----- listeners -----

ListenerId Node::addTouchListener(TouchListener listener) {
    const ListenerId id = g_nextListener++;
    m_touchListeners.emplace_back(id, std::move(listener));
    return id;
}

ListenerId Node::addKeyListener(KeyListener listener) {
    const ListenerId id = g_nextListener++;
    m_keyListeners.emplace_back(id, std::move(listener));
    return id;
}

void Node::removeListener(ListenerId id) {
    std::erase_if(m_touchListeners, [id](const auto& p) { return p.first == id; });
    std::erase_if(m_keyListeners, [id](const auto& p) { return p.first == id; });
}

// ----- traversal -----

void Node::visitInDrawOrder(const std::function<void(Node&)>& fn) {
    const NodePtr keep = weak_from_this().lock();
    sortChildrenIfNeeded();
    const std::vector<NodePtr> kids = m_children; // fn may change the tree
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->m_z < 0; ++i) {
        kids[i]->visitInDrawOrder(fn);
    }
    fn(*this);
    for (; i < kids.size(); ++i) {
        kids[i]->visitInDrawOrder(fn);
    }
}

namespace internal {
void collectInDrawOrder(Node& node, std::vector<NodePtr>& out, const NodePtr& self) {
    const auto& kids = node.children();
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) {
        collectInDrawOrder(*kids[i], out, kids[i]);
    }
    out.push_back(self);
    for (; i < kids.size(); ++i) {
        collectInDrawOrder(*kids[i], out, kids[i]);
    }
}
} // namespace internal

} // namespace eng
