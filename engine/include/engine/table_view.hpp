// A horizontal strip of cells that the finger scrolls: cell 0 at the left, cells of one size side by side.
//
// The strip asks its data source how many cells there are, how big a cell is and, for every cell that comes into
// view, for the cell node itself; it tells its delegate when a cell is tapped and when it scrolled. A screen is
// usually both (TableViewSource and TableViewDelegate) and tells its strips apart by identity.
//
// Geometry (design units): the strip is a node of the view size with anchor (0, 0), so its position is its
// bottom-left corner. The cells lie on a content row that starts at the strip's left edge plus the offset: cell
// i's bottom-left corner is at (offset.x + i * cellWidth, 0) in the strip's space. The offset is therefore 0 with
// cell 0 at the left edge and negative once scrolled to the right; it always lies within the content's bounds,
// from min(0, viewWidth - count * cellWidth) to 0, and its y is always 0 (the strip scrolls sideways only).
// Cells are drawn clipped to the view rectangle.
//
// Cells: only the cells that overlap the view are in the tree. A cell that leaves the view is taken out and kept
// for reuse; cellAt gets it back from dequeueCell() and updates it for its new index (the strip sets the cell's
// index and position). Cells are plain nodes with anchor (0, 0) and the cell size as content size.
//
// Touch: the strip claims a touch that begins inside its view rectangle while it is visible and touch-enabled,
// and swallows it, so the page under it does not hear it. It sits in the touch order like any node: menus drawn
// above it hear a touch first, and its parent layer's own listener comes after it. A touch that travels more
// than kDragThreshold design units from where it began is a drag: the content follows the finger's horizontal
// movement, within the bounds, with no inertia and no bounce. A touch that ends before it became a drag is a tap:
// the delegate's cellTouched hears the cell under the point where the finger lifted (nothing when that point is
// outside the view or past the last cell). With touch switched off (setTouchEnabled(false)) the strip claims no
// new touch, so touches over it go on to the listeners below; a touch it already holds is finished.
//
// Offsets: setOffset overwrites the offset at once (no animation), clamped to the bounds; it brings the cells of
// the new view into the tree and tells the delegate it scrolled. reload() asks the source again for the count and
// the cell size, hands every cell back for reuse and asks for the cells in view again, keeping the offset (clamped
// to the new bounds), so a screen that reads the offset, reloads and sets an offset sees no jump.
//
// The source and delegate are plain pointers; they must outlive the strip or be unset (the usual case: the
// screen's layer is the source and the strip is its child, so it goes first).
#pragma once

#include "engine/node.hpp"

#include <memory>
#include <vector>

namespace eng {

class TableView;

class TableViewCell : public Node {
public:
    static std::shared_ptr<TableViewCell> create();
    // The index the cell shows now; -1 while it is not in a strip.
    int index() const { return m_index; }
    const char* kind() const override { return "TableViewCell"; }
    void dumpFields(JsonWriter& out) const override;

private:
    friend class TableView;
    int m_index = -1;
};
using TableViewCellPtr = std::shared_ptr<TableViewCell>;

class TableViewSource {
public:
    virtual ~TableViewSource() = default;
    virtual int cellCount(TableView& table) = 0;
    // Width and height of every cell, in design units.
    virtual Size cellSize(TableView& table) = 0;
    // The cell for `index`: table.dequeueCell() when it gives one (updated for the index), else a new cell.
    // Returning null leaves a gap.
    virtual TableViewCellPtr cellAt(TableView& table, int index) = 0;
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    // A tap (not a drag) on `cell`.
    virtual void cellTouched(TableView& table, TableViewCell& cell) = 0;
    // The offset changed (drag, setOffset, or a reload that had to clamp it).
    virtual void scrolled(TableView& /*table*/) {}
};

class TableView : public Node {
public:
    // How far (design units) a finger may travel from where it began before the touch counts as a drag.
    static constexpr float kDragThreshold = 8.0f;

    // A strip of `viewSize`, filled from `source` (may be null: an empty strip until setSource).
    // The source is first asked when the strip enters the running tree, or at the first setOffset or reload,
    // whichever comes first, not here: a screen that tells its strips apart by identity has not stored this one
    // yet while create runs.
    static std::shared_ptr<TableView> create(TableViewSource* source, Size viewSize);
    TableView(TableViewSource* source, Size viewSize);
    ~TableView() override;

    void setSource(TableViewSource* source);
    void setDelegate(TableViewDelegate* delegate) { m_delegate = delegate; }
    TableViewSource* source() const { return m_source; }
    TableViewDelegate* delegate() const { return m_delegate; }

    Size viewSize() const { return contentSize(); }
    // The content offset (see the header comment); y is always 0.
    Vec2 offset() const { return m_offset; }
    // Overwrites the offset at once, clamped to the bounds. The y given is ignored.
    void setOffset(Vec2 offset);
    // The smallest offset x the bounds allow: min(0, viewWidth - count * cellWidth).
    float minOffsetX() const;
    void reload();

    // A cell handed back for reuse, or null when there is none.
    TableViewCellPtr dequeueCell();
    // The cell in the tree that shows `index`, or null when that cell is out of view.
    TableViewCell* cellAtIndex(int index) const;

    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return m_touchEnabled; }
    bool isDragging() const { return m_dragging; }

    const char* kind() const override { return "TableView"; }
    void dumpFields(JsonWriter& out) const override;

protected:
    void onEnter() override;

private:
    bool onBegan(const Touch& touch);
    void onMoved(const Touch& touch);
    void onEnded(const Touch& touch);
    // Puts the cells the view overlaps into the tree and takes the others out.
    void layoutCells();
    void recycleAll();

    TableViewSource* m_source = nullptr;
    TableViewDelegate* m_delegate = nullptr;
    Node* m_content = nullptr;
    int m_count = 0;
    Size m_cellSize;
    Vec2 m_offset;
    std::vector<TableViewCellPtr> m_inView;
    std::vector<TableViewCellPtr> m_spare;
    bool m_loaded = false;
    bool m_touchEnabled = true;
    bool m_touching = false;
    bool m_dragging = false;
    Vec2 m_touchStart;
    float m_offsetAtStart = 0;
};
using TableViewPtr = std::shared_ptr<TableView>;

} // namespace eng
