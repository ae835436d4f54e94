// Reading the node tree the way the automation `dump` command and the tests do.
#pragma once

#include "engine/node.hpp"

#include <functional>
#include <string>
#include <vector>

namespace eng {

// The subtree as one JSON object: {"kind", "tag", "name", "image", "pos":[x,y] (world), "box":[x,y,w,h] (world),
// "z", "visible" (false when it or an ancestor is hidden), "opacity" (as drawn), "children":[...]} plus the
// fields of its type ("enabled", "item", "text", "percent").
std::string dumpNodeTree(const Node& root);
// The same object written as the next value of `out` (inside a reply, say).
void writeNodeTree(JsonWriter& out, const Node& root);

// Depth-first search in drawing order.
Node* findNode(Node& root, const std::function<bool(const Node&)>& pred);
std::vector<Node*> findNodes(Node& root, const std::function<bool(const Node&)>& pred);
// Sprites (and buttons, by their normal image) showing the picture `imagePath` as given to the engine.
Node* findByImage(Node& root, const std::string& imagePath);

} // namespace eng
