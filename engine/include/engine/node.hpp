// The node tree: every visible thing is a Node; scenes, layers, sprites, labels, menus, particle systems derive.
//
// Sections: ownership, tree, transform, colour, actions and timers, listeners, drawing and inspection.
//
// Ownership: a parent owns its children through shared pointers; `parent()` is a plain back pointer. Fields that a
// scene keeps (`Sprite* m_moon`) are plain pointers into its own tree and are valid as long as the node is in it.
// Removing a node while one of its own actions or callbacks runs is safe: the frame loop holds a reference to every
// node it is stepping.
//
// Order: children are drawn in ascending z-order, and within one z-order in the order they were added; hit tests
// and touch listeners go the opposite way. Children with negative z are drawn before their parent, the rest after.
//
// Geometry: `position` is where the anchor point sits in the parent's space (design units, y up). The anchor is a
// fraction of the content size ((0.5, 0.5) = centre, the default for sprites; (0, 0) for plain nodes, layers and
// menus). Rotation is in degrees, positive clockwise. Local space has its origin at the bottom-left corner of the
// content rectangle.
#pragma once

#include "engine/input.hpp"
#include "engine/math.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Action;
class Act;
class RenderContext;
class JsonWriter;
class Node;

using NodePtr = std::shared_ptr<Node>;
inline constexpr int kNoTag = -1;

class Node : public std::enable_shared_from_this<Node> {
public:
    static std::shared_ptr<Node> create();
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // ----- tree -----
    // Adds `child` (which must have no parent) at z-order `z`; `tag` kNoTag keeps the child's own tag.
    void addChild(NodePtr child, int z = 0, int tag = kNoTag);
    // Removing stops the child's actions and timers and drops its listeners (and those of its subtree).
    void removeChild(Node* child);
    void removeChildByTag(int tag);
    void removeAllChildren();
    void removeFromParent();
    Node* childByTag(int tag) const; // first child with the tag, or nullptr
    Node* childByName(std::string_view name) const;
    Node* parent() const { return m_parent; }
    // Children sorted by z-order, then arrival.
    const std::vector<NodePtr>& children() const;
    void setLocalZOrder(int z);
    int localZOrder() const { return m_z; }
    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& name() const { return m_name; }
    // True while the node is part of the running scene's tree.
    bool isRunning() const;

    // ----- transform -----
    // Overwrites the position; relative actions running at the same time keep adding to it.
    void setPosition(Vec2 p) { m_position = p; }
    void setPosition(float x, float y) { m_position = {x, y}; }
    Vec2 position() const { return m_position; }
    void setAnchor(Vec2 fraction) { m_anchor = fraction; }
    Vec2 anchor() const { return m_anchor; }
    virtual void setContentSize(Size s) { m_contentSize = s; }
    Size contentSize() const { return m_contentSize; }
    void setScale(float s) { m_scaleX = m_scaleY = s; }
    void setScaleX(float s) { m_scaleX = s; }
    void setScaleY(float s) { m_scaleY = s; }
    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }
    // Only meaningful when scaleX == scaleY.
    float scale() const { return m_scaleX; }
    void setRotation(float degreesClockwise) { m_rotation = degreesClockwise; }
    float rotation() const { return m_rotation; }

    // Transform from this node's local space to its parent's space.
    Affine nodeToParent() const;
    Affine nodeToWorld() const;
    // Axis-aligned box of the transformed content rectangle, in the parent's space.
    Rect boundingBox() const;
    // The same box in world (scene) space.
    Rect worldBoundingBox() const;
    // World point to local space (origin at the bottom left of the content) and back.
    Vec2 toNodeSpace(Vec2 world) const;
    Vec2 toWorldSpace(Vec2 local) const;

    // ----- colour and visibility -----
    void setOpacity(std::uint8_t opacity) { m_opacity = opacity; }
    std::uint8_t opacity() const { return m_opacity; }
    void setColor(Color3B c) { m_color = c; }
    Color3B color() const { return m_color; }
    // When on, this node's opacity and colour multiply into its children's. Off by default; on for buttons, menus
    // and progress indicators.
    void setCascadeOpacity(bool on) { m_cascadeOpacity = on; }
    void setCascadeColor(bool on) { m_cascadeColor = on; }
    bool cascadeOpacity() const { return m_cascadeOpacity; }
    bool cascadeColor() const { return m_cascadeColor; }
    // Opacity actually drawn: own opacity times that of every cascading ancestor chain above it.
    std::uint8_t displayedOpacity() const;
    Color3B displayedColor() const;
    // When on, the children (not the node's own content) are drawn clipped to the box of the node's content
    // rectangle on the screen (scroll strips). Off by default.
    void setClipsChildren(bool on) { m_clipsChildren = on; }
    bool clipsChildren() const { return m_clipsChildren; }
    void setVisible(bool v) { m_visible = v; }
    bool isVisible() const { return m_visible; }
    // False when this node or any ancestor is hidden.
    bool isVisibleInTree() const;

    // ----- actions and timers -----
    // Starts `action` beside any already running. Returns a handle valid until the action ends or is stopped.
    Action* runAction(Act action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    int numberOfRunningActions() const;
    // Whether one of this node's own running actions has an end (a forever has none): the node is still on its
    // way somewhere, as a button sliding or popping in is.
    bool hasTimedActionRunning() const;
    // One-shot call after `delaySeconds` of frame-loop time. Scheduling again with the same non-empty key replaces.
    void scheduleOnce(std::function<void()> fn, double delaySeconds, std::string key = {});
    // Repeating call every `intervalSeconds` (0 = every frame), with the time that passed since the last call.
    void schedule(std::function<void(double)> fn, double intervalSeconds, std::string key);
    void unschedule(const std::string& key);
    void unscheduleAll();
    // Frame step for this node's own actions and timers; called by the frame loop.
    void stepActionsAndTimers(double dt);
    // Per-frame hook for nodes that simulate (particle systems). Called after actions, before input.
    virtual void update(double /*dt*/) {}
    virtual bool wantsUpdate() const { return false; }

    // ----- listeners -----
    ListenerId addTouchListener(TouchListener listener);
    ListenerId addKeyListener(KeyListener listener);
    void removeListener(ListenerId id);
    void setListenersEnabled(bool on) { m_listenersEnabled = on; }
    const std::vector<std::pair<ListenerId, TouchListener>>& touchListeners() const { return m_touchListeners; }
    const std::vector<std::pair<ListenerId, KeyListener>>& keyListeners() const { return m_keyListeners; }
    bool listenersEnabled() const { return m_listenersEnabled; }

    // ----- drawing and inspection -----
    // Draws this node's own content (not the children) with the given world transform and drawn opacity/colour.
    virtual void draw(RenderContext& /*ctx*/, const Affine& /*world*/, std::uint8_t /*opacity*/, Color3B /*colour*/) {}
    // Name of the node type in the automation dump ("Node", "Sprite", "Label", ...).
    virtual const char* kind() const { return "Node"; }
    // Adds type-specific fields to the node's dump object ("image", "text", "enabled", ...).
    virtual void dumpFields(JsonWriter& /*out*/) const {}

    // Walk the subtree in drawing order (parent before its z >= 0 children, after its z < 0 children).
    void visitInDrawOrder(const std::function<void(Node&)>& fn);

protected:
    // Called when the node enters / leaves the running scene's tree.
    virtual void onEnter() {}
    virtual void onExit() {}

private:
    friend class Director;
    void sortChildrenIfNeeded() const;
    void setRunning(bool running);
    void detachFromTree();

    Node* m_parent = nullptr;
    mutable std::vector<NodePtr> m_children;
    mutable bool m_childrenDirty = false;
    int m_z = 0;
    std::uint64_t m_arrival = 0;
    int m_tag = kNoTag;
    std::string m_name;
    bool m_running = false;

    Vec2 m_position;
    Vec2 m_anchor;
    Size m_contentSize;
    float m_scaleX = 1, m_scaleY = 1;
    float m_rotation = 0;
    std::uint8_t m_opacity = 255;
    Color3B m_color = kWhite3B;
    bool m_cascadeOpacity = false;
    bool m_cascadeColor = false;
    bool m_visible = true;
    bool m_clipsChildren = false;

    struct RunningAction;
    std::vector<std::unique_ptr<RunningAction>> m_actions;
    struct Timer;
    std::vector<std::unique_ptr<Timer>> m_timers;
    bool m_stepping = false;

    std::vector<std::pair<ListenerId, TouchListener>> m_touchListeners;
    std::vector<std::pair<ListenerId, KeyListener>> m_keyListeners;
    bool m_listenersEnabled = true;
};

// A scene is the root of one screen. It carries the name the event log and `state` report (the app uses its
// class name).
class Scene : public Node {
public:
    static std::shared_ptr<Scene> create(std::string name = "Scene");
    const char* kind() const override { return "Scene"; }
};
using ScenePtr = std::shared_ptr<Scene>;

// A full-screen node: anchor (0, 0), at (0, 0), content size = the window in design units but never less than the
// design area, so that it covers the whole visible area under either resolution policy on screens up to 4:3 wide.
class Layer : public Node {
public:
    static std::shared_ptr<Layer> create();
    Layer();
    const char* kind() const override { return "Layer"; }
};

// A full-screen layer painted in one colour.
class ColorLayer : public Layer {
public:
    static std::shared_ptr<ColorLayer> create(Color4B colour);
    static std::shared_ptr<ColorLayer> create(Color4B colour, Size size);
    void draw(RenderContext& ctx, const Affine& world, std::uint8_t opacity, Color3B colour) override;
    const char* kind() const override { return "ColorLayer"; }
};

// Helper for the common pattern `auto s = Sprite::create(...); Sprite* raw = s.get(); parent.addChild(s);`.
template <typename T> T* addTo(Node& parent, std::shared_ptr<T> child, int z = 0, int tag = kNoTag) {
    T* raw = child.get();
    parent.addChild(std::move(child), z, tag);
    return raw;
}

} // namespace eng
