// The strips of the creative pages (crayons, brushes, stickers): horizontal table views whose source and
// delegate is the page itself, which tells its strips apart by identity.
#pragma once

#include "engine/node.hpp"
#include "engine/table_view.hpp"

namespace creative {

// A strip of `viewSize` with its bottom-left corner at `pos`, added to `page` at z-order `z`, with `page` as its
// source and delegate. The strip asks its source nothing until it enters the running tree or its offset is first
// set, so a page that is still being created stores the returned pointer before it sets the offset.
template <typename Page> eng::TableView* addStrip(Page& page, eng::Size viewSize, eng::Vec2 pos, int z) {
    auto strip = eng::TableView::create(&page, viewSize);
    strip->setDelegate(&page);
    strip->setPosition(pos);
    return eng::addTo(page, std::move(strip), z);
}

// Asks the strip for its cells again (a new selection raises another cell) and puts it back at the horizontal
// offset it had, without animation, so the strip does not jump.
void reloadKeepingOffset(eng::TableView& strip);

} // namespace creative
