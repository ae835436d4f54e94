// Horizontal strips of reusable cells: layout by offset, reuse, drag scrolling and taps.
//
// Sections: making, offset and bounds, cells in view, touch.
//
// The cells hang under one content row node whose position is the offset, so scrolling moves one node and the
// cells keep their places on the row (cell i at x = i * cellWidth). Cells that leave the view are taken out of
// the tree into a spare list rather than hidden: the tree, the dump and the touch order then hold only what can
// be seen.
#include "engine/table_view.hpp"

#include "engine/json.hpp"
#include "engine/log.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

// ----- making -----

std::shared_ptr<TableViewCell> TableViewCell::create() {
    return std::make_shared<TableViewCell>();
}

void TableViewCell::dumpFields(JsonWriter& out) const {
    out.key("index").value(m_index);
}

std::shared_ptr<TableView> TableView::create(TableViewSource* source, Size viewSize) {
    return std::make_shared<TableView>(source, viewSize);
}

TableView::TableView(TableViewSource* source, Size viewSize) {
    setAnchor({0, 0});
    setContentSize(viewSize);
    setClipsChildren(true);
    auto row = Node::create();
    m_content = row.get();
    addChild(std::move(row));
    TouchListener listener;
    listener.began = [this](const Touch& t) { return onBegan(t); };
    listener.moved = [this](const Touch& t) { onMoved(t); };
    listener.ended = [this](const Touch& t) { onEnded(t); };
    listener.cancelled = [this](const Touch&) {
        m_touching = false;
        m_dragging = false;
    };
    listener.swallow = true;
    addTouchListener(std::move(listener));
    setSource(source);
}

TableView::~TableView() = default;

void TableView::setSource(TableViewSource* source) {
    m_source = source;
    m_loaded = false;
    if (isRunning()) {
        reload();
    }
}

void TableView::onEnter() {
    if (!m_loaded) {
        reload();
    }
}

// ----- offset and bounds -----

float TableView::minOffsetX() const {
    return std::min(0.0f, contentSize().width - float(m_count) * m_cellSize.width);
}

void TableView::setOffset(Vec2 offset) {
    if (!m_loaded) {
        reload();
    }
    const float x = std::isfinite(offset.x) ? std::clamp(offset.x, minOffsetX(), 0.0f) : 0.0f;
    const bool changed = x != m_offset.x;
    m_offset = {x, 0};
    m_content->setPosition(m_offset);
    layoutCells();
    if (changed && m_delegate) {
        m_delegate->scrolled(*this);
    }
}

void TableView::reload() {
    m_loaded = true;
    recycleAll();
    m_count = 0;
    m_cellSize = {};
    if (m_source) {
        m_count = std::max(0, m_source->cellCount(*this));
        m_cellSize = m_source->cellSize(*this);
        if (!(m_cellSize.width > 0) || !(m_cellSize.height > 0)) {
            if (m_count > 0) {
                ENG_LOG(Warning, "TABLE", "cells of %g x %g cannot be laid out; the strip stays empty",
                        double(m_cellSize.width), double(m_cellSize.height));
            }
            m_count = 0;
            m_cellSize = {};
        }
    }
    setOffset(m_offset);
}

// ----- cells in view -----

TableViewCellPtr TableView::dequeueCell() {
    if (m_spare.empty()) {
        return nullptr;
    }
    TableViewCellPtr cell = std::move(m_spare.back());
    m_spare.pop_back();
    return cell;
}

TableViewCell* TableView::cellAtIndex(int index) const {
    for (const auto& cell : m_inView) {
        if (cell->m_index == index) {
            return cell.get();
        }
    }
    return nullptr;
}

void TableView::recycleAll() {
    for (auto& cell : m_inView) {
        cell->removeFromParent();
        cell->m_index = -1;
        m_spare.push_back(std::move(cell));
    }
    m_inView.clear();
}

void TableView::layoutCells() {
    int first = 0, last = -1;
    if (m_count > 0) {
        // Cells overlapping [-offset, -offset + viewWidth); a cell that only touches an edge is out of view.
        const float left = -m_offset.x, right = left + contentSize().width;
        first = std::clamp(int(std::floor(left / m_cellSize.width)), 0, m_count - 1);
        last = std::clamp(int(std::ceil(right / m_cellSize.width)) - 1, 0, m_count - 1);
    }
    // Hand back the cells that left the view first, so the source can reuse them for the ones that came in.
    for (auto it = m_inView.begin(); it != m_inView.end();) {
        if ((*it)->m_index < first || (*it)->m_index > last) {
            (*it)->removeFromParent();
            (*it)->m_index = -1;
            m_spare.push_back(std::move(*it));
            it = m_inView.erase(it);
        } else {
            ++it;
        }
    }
    if (!m_source) {
        return;
    }
    for (int i = first; i <= last; ++i) {
        if (cellAtIndex(i)) {
            continue;
        }
        TableViewCellPtr cell = m_source->cellAt(*this, i);
        if (!cell) {
            continue;
        }
        if (cell->parent()) {
            cell->removeFromParent(); // a source that handed out a cell still in use elsewhere
        }
        cell->m_index = i;
        cell->setAnchor({0, 0});
        cell->setContentSize(m_cellSize);
        cell->setPosition(float(i) * m_cellSize.width, 0);
        m_content->addChild(cell);
        m_inView.push_back(std::move(cell));
    }
}

// ----- touch -----

void TableView::setTouchEnabled(bool on) {
    m_touchEnabled = on;
}

bool TableView::onBegan(const Touch& touch) {
    if (!m_touchEnabled || !isVisibleInTree()) {
        return false;
    }
    if (!m_loaded) {
        reload();
    }
    const Vec2 local = toNodeSpace(touch.location);
    if (!Rect{{0, 0}, contentSize()}.containsPoint(local)) {
        return false;
    }
    m_touching = true;
    m_dragging = false;
    m_touchStart = touch.location;
    m_offsetAtStart = m_offset.x;
    return true;
}

void TableView::onMoved(const Touch& touch) {
    if (!m_touching) {
        return;
    }
    if (!m_dragging && touch.location.distance(m_touchStart) > kDragThreshold) {
        m_dragging = true;
    }
    if (m_dragging) {
        // Horizontal finger travel in the strip's own space, so a scaled strip follows the finger exactly.
        const float travel = toNodeSpace(touch.location).x - toNodeSpace(m_touchStart).x;
        setOffset({m_offsetAtStart + travel, 0});
    }
}

void TableView::onEnded(const Touch& touch) {
    if (!m_touching) {
        return;
    }
    const bool tap = !m_dragging;
    m_touching = false;
    m_dragging = false;
    if (!tap || !m_delegate) {
        return;
    }
    const Vec2 local = toNodeSpace(touch.location);
    if (!Rect{{0, 0}, contentSize()}.containsPoint(local) || m_count == 0) {
        return;
    }
    const int index = int(std::floor((local.x - m_offset.x) / m_cellSize.width));
    TableViewCell* cell = cellAtIndex(index);
    if (!cell) {
        return;
    }
    // The delegate may reload or remove the strip: keep the cell alive through the call.
    const NodePtr keep = cell->shared_from_this();
    m_delegate->cellTouched(*this, *cell);
}

void TableView::dumpFields(JsonWriter& out) const {
    out.key("offset").beginArray().value(double(m_offset.x)).value(double(m_offset.y)).endArray();
}

} // namespace eng
