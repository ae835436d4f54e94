// Scroll strips: bounds of the offset, reuse of cells, taps against drags, touch switched off, the touch order
// against menus above and the layer below, reload, and the dump.
#include "engine/json.hpp"
#include "engine/menu.hpp"
#include "engine/node_dump.hpp"
#include "engine/table_view.hpp"
#include "fake_platform.hpp"

#include <gtest/gtest.h>

#include <set>

namespace eng {
namespace {

using Phase = Director::TouchPhase;

// A source and delegate that counts what it is asked and what it hears.
class Strip : public TableViewSource, public TableViewDelegate {
public:
    // With cells 75 wide this makes the content 2700 wide. A test that changes the count calls
    // reload() before it checks the new bounds.
    int count = 36;
    Size size{75, 162};
    int made = 0;
    int reused = 0;
    std::vector<int> touched;
    int scrolls = 0;

    int cellCount(TableView&) override { return count; }
    Size cellSize(TableView&) override { return size; }
    // Asks the table for a spare cell before making one, so made + reused equals the number of
    // calls and made is the number of distinct cells. The index isn't set here: the table must do
    // it, since cellTouched and cellsInTree both read it.
    TableViewCellPtr cellAt(TableView& table, int) override {
        TableViewCellPtr cell = table.dequeueCell();
        if (cell) {
            ++reused;
        } else {
            cell = TableViewCell::create();
            ++made;
        }
        return cell;
    }
    // Stores the index and not the cell, because a cell may show another column by the time a test
    // looks.
    void cellTouched(TableView&, TableViewCell& cell) override { touched.push_back(cell.index()); }
    void scrolled(TableView&) override { ++scrolls; }
};

// Each test gets a fresh scene with one strip at offset 0 on top of a page that takes every touch
// reaching it, so pageTouches tells whether the strip let a touch through.
class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create("StripScene");
        auto layer = Layer::create();
        TouchListener pageListener;
        pageListener.began = [this](const Touch&) {
            ++pageTouches;
            return true;
        };
        layer->addTouchListener(std::move(pageListener));
        page = addTo(*scene, std::move(layer));
        auto table = TableView::create(&strip, {600, 180});
        table->setDelegate(&strip);
        // In design units the strip covers x 345 to 945 and y 0 to 180; the touch points in the
        // tests are chosen against these edges.
        table->setPosition(345, 0);
        view = addTo(*page, std::move(table), 3);
        te.director().runWithScene(scene);
        te.step();
    }
    // Queues one touch and runs a frame so that it is delivered before the caller checks anything.
    // Without the step the checks would see the state before the touch.
    void touch(Phase phase, Vec2 at) {
        te.director().queueTouch(phase, at);
        te.step();
    }
    // The finger makes its whole way in a single move. With from equal to to, this is a tap.
    void drag(Vec2 from, Vec2 to) {
        touch(Phase::Began, from);
        touch(Phase::Moved, to);
        touch(Phase::Ended, to);
    }
    // The indexes of the cells in the tree, checked against their places on the row.
    std::set<int> cellsInTree() {
        // The row is a node between the view and its cells, hence the two loops. The checks are
        // EXPECT because the ASSERT macros need a function that returns void.
        std::set<int> indexes;
        for (const auto& row : view->children()) {
            for (const auto& child : row->children()) {
                auto* cell = dynamic_cast<TableViewCell*>(child.get());
                EXPECT_NE(cell, nullptr);
                if (cell) {
                    // The place is relative to the row, so it doesn't change with scrolling: cell
                    // 20 is at 20 * 75 = 1500 whatever the offset.
                    EXPECT_FLOAT_EQ(cell->position().x, float(cell->index()) * strip.size.width);
                    indexes.insert(cell->index());
                }
            }
        }
        return indexes;
    }

    test::TestEngine te;
    Strip strip;
    ScenePtr scene;
    // Plain pointers to nodes in the tree that scene holds; they are good only while those nodes
    // stay in it.
    Node* page = nullptr;
    TableView* view = nullptr;
    int pageTouches = 0;
};

TEST_F(TableViewTest, OffsetsAreClampedToTheContentAndSetAtOnce) {
    // 36 cells of 75 in a view of 600: the content ends at 600 - 2700 = -2100.
    EXPECT_FLOAT_EQ(view->minOffsetX(), -2100);
    struct Case {
        float asked, expected;
    };
    for (const Case c : {Case{-1500, -1500}, Case{-2500, -2100}, Case{250, 0}, Case{-400, -400}, Case{0, 0}}) {
        // The y of 35 is there to be dropped: the strip scrolls sideways only, so y must read 0 in
        // every case.
        view->setOffset({c.asked, 35});
        EXPECT_FLOAT_EQ(view->offset().x, c.expected) << "asked " << c.asked;
        EXPECT_FLOAT_EQ(view->offset().y, 0);
    }
    // Content narrower than the view cannot scroll at all.
    strip.count = 4;
    // Four cells are 300 wide. The formula for the lower bound would give 600 - 300 = +300, so
    // narrow content needs its own limit of 0.
    view->reload();
    view->setOffset({-100, 0});
    EXPECT_FLOAT_EQ(view->offset().x, 0);
}

TEST_F(TableViewTest, OnlyTheCellsInViewAreInTheTreeAndLeavingCellsAreReused) {
    view->setOffset({-1500, 0});
    // Columns 1500..2100 of the content: cells 20 to 27.
    EXPECT_EQ(cellsInTree(), (std::set<int>{20, 21, 22, 23, 24, 25, 26, 27}));
    EXPECT_NE(view->cellAtIndex(20), nullptr);
    // Cell 28 starts at 28 * 75 = 2100, exactly the right edge of the view, and touching the edge
    // doesn't count as being in view.
    EXPECT_EQ(view->cellAtIndex(28), nullptr);
    // Half a cell further: 20 is still partly seen and 28 comes in.
    view->setOffset({-1537.5f, 0});
    EXPECT_EQ(cellsInTree(), (std::set<int>{20, 21, 22, 23, 24, 25, 26, 27, 28}));
    // Sweep the whole strip both ways: never more cells made than can be seen at once.
    for (float x = 0; x >= -2100; x -= 10) {
        view->setOffset({x, 0});
    }
    for (float x = -2100; x <= 0; x += 10) {
        view->setOffset({x, 0});
    }
    // At most nine cells show at once, when the offset falls between two cells; the limit leaves
    // room for one more.
    EXPECT_LE(strip.made, 10);
    // Each sweep brings 28 further cells into view, 56 both ways, and with so few made the rest
    // must be reused.
    EXPECT_GT(strip.reused, 30);
    EXPECT_EQ(cellsInTree(), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(TableViewTest, ATapTouchesTheCellUnderTheFingerAndADragScrollsInstead) {
    view->setOffset({-1500, 0});
    // Design x 345 is the strip's left edge, showing cell 20; 345 + 80 is in cell 21.
    struct Case {
        const char* name;
        Vec2 from, to;
        std::vector<int> touched;
        float offsetAfter;
    };
    // The cases run in order on one strip, so each offset builds on the one before: -1500 - 100 =
    // -1600, then + 60 = -1540, then + 500 = -1040. For the second tap, 430 - 345 + 1500 = 1585,
    // which lies in cell 21 (1575 to 1650).
    const Case cases[] = {
        {"still finger", {350, 90}, {350, 90}, {20}, -1500},
        {"small wobble is still a tap", {430, 90}, {435, 94}, {21}, -1500},
        {"drag left scrolls right", {600, 90}, {500, 90}, {}, -1600},
        {"drag right scrolls back", {500, 90}, {560, 60}, {}, -1540},
        {"drag past the start stops at 0", {400, 90}, {900, 90}, {}, -1040},
    };
    for (const Case& c : cases) {
        strip.touched.clear();
        drag(c.from, c.to);
        EXPECT_EQ(strip.touched, c.touched) << c.name;
        EXPECT_FLOAT_EQ(view->offset().x, c.offsetAfter) << c.name;
    }
    // Each drag adds 500: -1040, -540, -40, then 0, where the last one must stay.
    for (int i = 0; i < 4; ++i) {
        drag({400, 90}, {900, 90});
    }
    EXPECT_FLOAT_EQ(view->offset().x, 0) << "dragging never leaves the bounds";
    // Each drag takes off 800, so the third would reach -2400 and is held at -2100.
    drag({900, 90}, {100, 90});
    drag({900, 90}, {100, 90});
    drag({900, 90}, {100, 90});
    EXPECT_FLOAT_EQ(view->offset().x, -2100);
    EXPECT_EQ(pageTouches, 0) << "the strip swallows its touches";
    EXPECT_GT(strip.scrolls, 0);
}

TEST_F(TableViewTest, ADragFollowsTheFingerMoveByMove) {
    view->setOffset({-1000, 0});
    touch(Phase::Began, {600, 90});
    touch(Phase::Moved, {604, 90}); // under the threshold: nothing moves yet
    EXPECT_FLOAT_EQ(view->offset().x, -1000);
    touch(Phase::Moved, {580, 90});
    // The distance counts from where the finger went down, not from where the drag was recognised:
    // 580 - 600 = -20. Counting from 604 would give -1024.
    EXPECT_FLOAT_EQ(view->offset().x, -1020);
    touch(Phase::Moved, {540, 120});
    EXPECT_FLOAT_EQ(view->offset().x, -1060);
    touch(Phase::Ended, {540, 120});
    EXPECT_TRUE(strip.touched.empty());
}

TEST_F(TableViewTest, WithTouchOffOrHiddenTheStripLetsTouchesThroughToThePage) {
    view->setTouchEnabled(false);
    drag({600, 90}, {400, 90});
    EXPECT_FLOAT_EQ(view->offset().x, 0);
    EXPECT_TRUE(strip.touched.empty());
    // The page's listener counts only the start of a touch, so a whole drag adds one.
    EXPECT_EQ(pageTouches, 1);

    // Touch is switched on again so that being hidden is the only reason left for the strip to
    // pass the touch on.
    view->setTouchEnabled(true);
    view->setVisible(false);
    touch(Phase::Began, {400, 90});
    touch(Phase::Ended, {400, 90});
    EXPECT_TRUE(strip.touched.empty());
    EXPECT_EQ(pageTouches, 2);

    view->setVisible(true);
    touch(Phase::Began, {400, 200}); // above the strip's 180 units
    touch(Phase::Ended, {400, 200});
    EXPECT_EQ(pageTouches, 3);
    EXPECT_TRUE(strip.touched.empty());
}

TEST_F(TableViewTest, AMenuAboveTheStripHearsATouchFirst) {
    int pressed = 0;
    auto menu = Menu::create();
    auto picture = std::make_shared<Sprite>();
    picture->setContentSize({100, 100});
    auto button = Button::create(picture, nullptr, nullptr, [&pressed](Node*) { ++pressed; });
    button->setPosition(400, 90);
    menu->addChild(button);
    // The menu's order of 10 against the strip's 3 puts it in front, and so first in line for
    // touches.
    page->addChild(menu, 10);
    drag({400, 90}, {400, 90});
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(strip.touched.empty());
    drag({700, 90}, {700, 90}); // beside the button: the strip's
    // At offset 0, 700 - 345 = 355 lies in cell 4 (300 to 375). The menu must pass on a touch that
    // misses its button.
    EXPECT_EQ(strip.touched, std::vector<int>{4});
}

TEST_F(TableViewTest, ReloadAsksAgainAndKeepsTheOffsetWithinTheNewBounds) {
    view->setOffset({-1500, 0});
    const int madeBefore = strip.made;
    view->reload();
    EXPECT_FLOAT_EQ(view->offset().x, -1500);
    EXPECT_EQ(strip.made, madeBefore) << "a reload reuses the cells it had";
    EXPECT_EQ(cellsInTree(), (std::set<int>{20, 21, 22, 23, 24, 25, 26, 27}));

    strip.count = 10;
    view->reload();
    EXPECT_FLOAT_EQ(view->offset().x, -150); // 600 - 10 * 75
    // The view now shows 150 to 750 of the content, which is cells 2 to 9.
    EXPECT_EQ(cellsInTree(), (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9}));

    // With no cells at all, a tap inside the strip must find nothing to report.
    strip.count = 0;
    view->reload();
    EXPECT_TRUE(cellsInTree().empty());
    drag({400, 90}, {400, 90});
    EXPECT_TRUE(strip.touched.empty());
}

TEST_F(TableViewTest, TheSourceIsNotAskedBeforeTheScreenHasTheStrip) {
    // A screen that tells strips apart by identity answers 0 for a strip it does not know yet.
    struct ByIdentity : Strip {
        TableView* known = nullptr;
        int cellCount(TableView& t) override { return &t == known ? 36 : 0; }
    } source;
    auto table = TableView::create(&source, {600, 180});
    // The source can know the strip only after create() has returned. Had create() asked for the
    // count and kept it, the answer would be 0 and the offset below would be clamped to 0.
    source.known = table.get();
    table->setOffset({-1500, 0});
    EXPECT_FLOAT_EQ(table->offset().x, -1500);
}

TEST_F(TableViewTest, TheDumpShowsTheStripAndItsOffset) {
    view->setOffset({-375, 0});
    const auto tree = parseJson(dumpNodeTree(*scene));
    ASSERT_TRUE(tree);
    const JsonValue* found = nullptr;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const JsonValue&)> walk = [&](const JsonValue& n) {
        if (n.get("kind") && n.get("kind")->string() == "TableView") {
            // Points into tree, which must outlive it.
            found = &n;
        }
        if (const auto* kids = n.get("children"); kids && kids->array()) {
            for (const auto& k : *kids->array()) {
                walk(k);
            }
        }
    };
    walk(*tree);
    ASSERT_NE(found, nullptr);
    const auto* offset = found->get("offset");
    // Stops the test unless there are exactly two entries, so the indexing below stays in range.
    ASSERT_TRUE(offset && offset->array() && offset->array()->size() == 2);
    EXPECT_DOUBLE_EQ((*offset->array())[0].number(), -375);
    EXPECT_DOUBLE_EQ((*offset->array())[1].number(), 0);
}

} // namespace
} // namespace eng
