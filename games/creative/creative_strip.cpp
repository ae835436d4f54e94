/*
 * Rebuilds a strip's cells between reading and restoring its horizontal offset.
 */
#include "games/creative/creative_strip.hpp"

namespace creative {

void reloadKeepingOffset(eng::TableView& strip) {
    const float x = strip.offset().x;
    strip.reload();
    strip.setOffset({x, 0});
}

} // namespace creative
