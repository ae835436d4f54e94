// Internal to the engine core: frame bookkeeping shared by the node tree and the frame loop.
#pragma once

#include "engine/node.hpp"

#include <cstdint>
#include <vector>

namespace eng::internal {

// The frame loop brackets its action/timer/particle phase with these; anything started inside waits a frame.
void beginFrameStep();
void endFrameStep();
std::uint64_t addEpoch();
bool addedThisFrame(std::uint64_t epoch);

// Appends `node` (held by `self`) and its subtree in drawing order, without calling out of the engine.
void collectInDrawOrder(Node& node, std::vector<NodePtr>& out, const NodePtr& self);

} // namespace eng::internal
