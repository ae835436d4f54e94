// The node tree: drawing order, geometry, cascading colour, removal from callbacks.
#include "engine/actions.hpp"
#include "engine/json.hpp"
#include "engine/label.hpp"
#include "engine/menu.hpp"
#include "engine/node.hpp"
#include "engine/node_dump.hpp"
#include "engine/particles.hpp"
#include "engine/progress.hpp"
#include "engine/sprite.hpp"
#include "fake_platform.hpp"

#include <gtest/gtest.h>

#include <map>

namespace eng {
namespace {

// The test framework builds a new fixture for each test, so every test starts with its own engine,
// folders, declared pictures and captured log. A warning counted in one test can't come from
// another.
class NodeTest : public ::testing::Test {
protected:
    test::TestEngine te;
};

// Joins the names in the order the nodes are visited, so with one-letter names a whole drawing
// order is compared as one short string.
std::string drawOrder(Node& root) {
    std::string out;
    root.visitInDrawOrder([&](Node& n) { out += n.name(); });
    return out;
}

TEST_F(NodeTest, ChildrenDrawByZThenArrivalAndNegativeZBeforeTheParent) {
    auto root = Node::create();
    root->setName("P");
    auto add = [&](const char* name, int z) {
        auto n = Node::create();
        n->setName(name);
        root->addChild(n, z);
        return n.get();
    };
    add("a", 1);
    add("b", -1);
    Node* c = add("c", 0);
    add("d", 1);
    add("e", -5);
    // Sorted by z: e (-5) and b (-1) come before the parent P, then c (0), then a and d, which
    // share z 1 and keep the order they were added in.
    EXPECT_EQ(drawOrder(*root), "ebPcad");
    // Changing z after the child was added must reorder it too: at 2, c moves from just after P to
    // behind a and d.
    c->setLocalZOrder(2);
    EXPECT_EQ(drawOrder(*root), "ebPadc");
}

TEST_F(NodeTest, BoundingBoxAndNodeSpaceFollowAnchorScaleAndRotation) {
    auto parent = Node::create();
    parent->setPosition(100, 50);
    auto n = Node::create();
    n->setContentSize({40, 20});
    n->setAnchor({0.5f, 0.5f});
    n->setPosition(10, 10);
    n->setScale(2);
    parent->addChild(n);
    // Scaling by 2 makes the content 80 by 40. The anchor is its middle and sits at (10, 10), so
    // the corner is at 10 - 40 = -30 and 10 - 20 = -10. The world box adds the parent's (100, 50).
    EXPECT_EQ(n->boundingBox(), (Rect{{-30, -10}, {80, 40}}));
    EXPECT_EQ(n->worldBoundingBox(), (Rect{{70, 40}, {80, 40}}));
    // Node space is in unscaled content units: the middle of a 40 by 20 node is (20, 10) whatever
    // its scale.
    const Vec2 local = n->toNodeSpace({110, 60}); // the anchor point in world space
    EXPECT_NEAR(local.x, 20, 1e-4f);
    EXPECT_NEAR(local.y, 10, 1e-4f);

    n->setScale(1);
    n->setRotation(90); // clockwise: the content's +x now points down
    // A quarter turn swaps the sides of the box, 40 by 20 becoming 20 by 40. The sine and cosine
    // are not exact, hence the tolerance.
    const Rect box = n->boundingBox();
    EXPECT_NEAR(box.size.width, 20, 1e-4f);
    EXPECT_NEAR(box.size.height, 40, 1e-4f);
    // This point lies 20 to the right of the anchor, which is at (110, 60) in the world. Turned
    // clockwise with y pointing up it lies 20 below, at (110, 40).
    const Vec2 right = n->toWorldSpace({40, 10}); // middle of the right edge
    EXPECT_NEAR(right.x, 110, 1e-3f);
    EXPECT_NEAR(right.y, 40, 1e-3f);
}

TEST_F(NodeTest, OpacityCascadesOnlyWhereSwitchedOn) {
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(255);
    // Without the switch the child ignores its parent's 128. With it the two multiply, 255 * 128 /
    // 255 = 128, at once and without a frame being stepped.
    EXPECT_EQ(child->displayedOpacity(), 255);
    parent->setCascadeOpacity(true);
    EXPECT_EQ(child->displayedOpacity(), 128);

    te.addPicture("b1.png", 10, 10);
    auto button = Button::create(Sprite::create("b1.png"), Sprite::create("b1.png"));
    button->setOpacity(0);
    EXPECT_EQ(button->normalImage()->displayedOpacity(), 0); // buttons cascade by default
}

TEST_F(NodeTest, RemovingAChildStopsItsSubtreeAndDropsListeners) {
    auto root = Node::create();
    auto child = Node::create();
    auto grandchild = Node::create();
    child->addChild(grandchild);
    root->addChild(child, 0, 5);
    // The action sits one level below the removed child, so the check further down proves that
    // removal reaches the whole subtree.
    grandchild->runAction(moveBy(1, {1, 1}));
    grandchild->scheduleOnce([] {}, 1);
    child->addTouchListener({});
    EXPECT_EQ(root->childByTag(5), child.get());
    root->removeChildByTag(5);
    // The test's own shared pointers keep the removed nodes alive, so their state can still be
    // read here.
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(grandchild->numberOfRunningActions(), 0);
    EXPECT_TRUE(child->touchListeners().empty());
    EXPECT_EQ(root->childByTag(5), nullptr);
}

TEST_F(NodeTest, NodesRemovedDuringAFrameAreSafe) {
    auto scene = Scene::create("S");
    // Raw pointers: after the loop the scene is what holds the nodes, so each one may be gone as
    // soon as it is removed. The callback therefore touches each node only once.
    std::vector<Node*> nodes;
    for (int i = 0; i < 5; ++i) {
        auto n = Node::create();
        nodes.push_back(n.get());
        scene->addChild(n);
    }
    // The first node removes every other one, and itself, from its callback.
    nodes[0]->runAction(call([&] {
        // The node running this callback is first in the list, so the rest of the loop runs after
        // that node has already left the tree.
        for (Node* n : nodes) {
            n->removeFromParent();
        }
    }));
    // Every node has an action of its own, so the frame still has work lined up for nodes that
    // vanish in the middle of it.
    for (Node* n : nodes) {
        n->runAction(moveBy(1, {1, 0}));
    }
    te.director().runWithScene(scene);
    // One frame runs the callback; the further ones would show up anything still pointing at the
    // removed nodes.
    te.step(3);
    EXPECT_TRUE(scene->children().empty());
}

TEST_F(NodeTest, DumpReportsWorldPlacesVisibilityAndTypeFields) {
    te.addPicture("gfx/a.png", 100, 50);
    auto scene = Scene::create("S");
    auto holder = Node::create();
    holder->setPosition(10, 20);
    holder->setVisible(false);
    auto sprite = Sprite::create("gfx/a.png");
    sprite->setPosition(100, 100);
    sprite->setTag(3);
    holder->addChild(sprite);
    scene->addChild(holder);

    const auto tree = parseJson(dumpNodeTree(*scene));
    ASSERT_TRUE(tree);
    // The scene's first child is the holder, and the holder's first child is the sprite.
    const JsonValue& s = (*(*tree->get("children")->array())[0].get("children")->array())[0];
    EXPECT_EQ(s.get("kind")->string(), "Sprite");
    EXPECT_EQ(s.get("image")->string(), "gfx/a.png");
    EXPECT_EQ(s.get("tag")->number(), 3);
    // Places are in world units: 10 + 100 = 110. The sprite is 100 wide and anchored at its
    // middle, so its box starts at 110 - 50 = 60.
    EXPECT_EQ((*s.get("pos")->array())[0].number(), 110);
    EXPECT_EQ((*s.get("box")->array())[0].number(), 60);
    EXPECT_EQ((*s.get("box")->array())[2].number(), 100);
    // The sprite itself was never hidden; the dump reports it as not visible because its parent
    // is. The search below finds it all the same.
    EXPECT_FALSE(s.get("visible")->boolean(true));
    EXPECT_EQ(findByImage(*scene, "gfx/a.png"), sprite.get());
}

// A scalar of the dump as JSON text, so rows can name the expected value of any type.
std::string scalarText(const JsonValue& v) {
    // A marker instead of a failure here, so that the comparison in the calling test fails with a
    // readable text.
    if (v.array() || v.object()) {
        return "<not a scalar>";
    }
    return JsonWriter().value(v).str();
}

// Stores pointers into the parsed tree, which must outlive the map. A node is added before its
// children, so each list is in tree order and its front is the first of that kind.
void collectByKind(const JsonValue& node, std::map<std::string, std::vector<const JsonValue*>>& out) {
    // A node without a kind is kept under a name of its own, so the check for the common keys
    // still covers it.
    out[node.get("kind") ? node.get("kind")->string() : "<no kind>"].push_back(&node);
    if (const JsonValue* kids = node.get("children"); kids && kids->array()) {
        for (const JsonValue& c : *kids->array()) {
            collectByKind(c, out);
        }
    }
}

TEST_F(NodeTest, DumpGivesEveryKindItsFields) {
    te.addPicture("gfx/n.png", 80, 40);
    te.addPicture("gfx/bar.png", 200, 20);
    auto scene = Scene::create("S");
    auto menu = Menu::create();
    auto button = Button::create(Sprite::create("gfx/n.png"), Sprite::create("gfx/n.png"));
    // Added to the menu ahead of the toggle, whose items are buttons too, so this is the button
    // the "Button" rows look at.
    button->setEnabled(false);
    menu->addChild(button);
    std::vector<std::shared_ptr<MenuItem>> items = {Button::create(Sprite::create("gfx/n.png"), nullptr),
                                                    Button::create(Sprite::create("gfx/n.png"), nullptr)};
    auto toggle = Toggle::create(items);
    // Not the first item, so the dump can't pass by reporting the index a new toggle starts with.
    toggle->setSelectedIndex(1);
    menu->addChild(toggle);
    menu->setOpacity(128); // menus pass their opacity down: the items are drawn at half
    scene->addChild(menu);
    scene->addChild(Label::create("Halo", "fonts/f.ttf", 20));
    auto bar = ProgressIndicator::create(Sprite::create("gfx/bar.png"));
    bar->setPercentage(40);
    scene->addChild(bar);
    scene->addChild(ColorLayer::create({0, 0, 0, 100})); // its colour's alpha is its opacity
    scene->addChild(ParticleSystem::create(explosionPreset()));

    const auto tree = parseJson(dumpNodeTree(*scene));
    ASSERT_TRUE(tree);
    std::map<std::string, std::vector<const JsonValue*>> byKind;
    collectByKind(*tree, byKind);
    // Keys every node must have, whatever its kind. These are EXPECTs, so one run names all the
    // missing ones.
    for (const auto& [kind, nodes] : byKind) {
        for (const JsonValue* n : nodes) {
            for (const char* key : {"tag", "name", "pos", "box", "z", "visible", "opacity", "children"}) {
                EXPECT_NE(n->get(key), nullptr) << kind << " has no " << key;
            }
        }
    }
    struct Row {
        const char* kind;
        const char* key;
        // JSON text as scalarText writes it, so strings carry their quotes: "\"Halo\"" against 40.
        std::string expected;
    };
    const Row rows[] = {
        {"Button", "enabled", "false"},
        {"Button", "image", "\"gfx/n.png\""},
        {"Button", "opacity", "128"},
        {"Toggle", "item", "1"},
        {"Toggle", "opacity", "128"},
        {"Menu", "opacity", "128"},
        {"Label", "text", "\"Halo\""},
        {"Progress", "percent", "40"},
        {"Progress", "image", "\"gfx/bar.png\""},
        {"ColorLayer", "opacity", "100"},
        {"Particles", "visible", "true"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.kind) + "." + r.key);
        // Indexing the map adds an empty list for a kind that is not there, and front() on an
        // empty list is undefined, so this must stop the test first.
        ASSERT_FALSE(byKind[r.kind].empty());
        const JsonValue* v = byKind[r.kind].front()->get(r.key);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(scalarText(*v), r.expected);
    }
}

TEST_F(NodeTest, MissingPictureBecomesAPlaceholderWarnedOnce) {
    auto a = Sprite::create("gfx/missing.png");
    // The second sprite asks for the same missing path: it must share the first one's placeholder
    // and add no second warning.
    auto b = Sprite::create("gfx/missing.png");
    EXPECT_EQ(a->contentSize(), (Size{64, 64}));
    EXPECT_TRUE(a->texture()->isPlaceholder());
    EXPECT_EQ(a->texture(), b->texture());
    // The path asked for is kept even though the picture could not be loaded.
    EXPECT_EQ(a->imagePath(), "gfx/missing.png");
    EXPECT_EQ(te.countLogs(LogLevel::Warning, "TEXTURE: cannot load gfx/missing.png"), 1);

    // Swapping the picture keeps the place and the running actions; the size follows the new picture.
    te.addPicture("gfx/big.png", 200, 100);
    a->setPosition(5, 6);
    a->runAction(moveBy(1, {1, 0}));
    a->setTexture("gfx/big.png");
    EXPECT_EQ(a->contentSize(), (Size{200, 100}));
    EXPECT_EQ(a->position(), (Vec2{5, 6}));
    EXPECT_EQ(a->numberOfRunningActions(), 1);
}

TEST_F(NodeTest, LabelsTakeTheirTextSizeOrTheirBox) {
    // The fake rasteriser makes text half the font size wide per character and one font size high.
    auto free = Label::create("abcd", "fonts/f.ttf", 20);
    EXPECT_EQ(free->contentSize(), (Size{40, 20}));
    // New text is measured at once: eight characters give 8 * 20 / 2 = 80, where four gave 40.
    free->setString("abcdefgh");
    EXPECT_EQ(free->contentSize(), (Size{80, 20}));
    // With a box the size is the box's, although the text alone would measure only 40 by 20.
    auto boxed = Label::create("abcd", "fonts/f.ttf", 20, {300, 100}, TextAlign::Left, VerticalAlign::Top);
    EXPECT_EQ(boxed->contentSize(), (Size{300, 100}));
    EXPECT_EQ(boxed->string(), "abcd");
}

} // namespace
} // namespace eng
