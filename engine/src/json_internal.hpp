// The JSON library's own value, for the engine's readers (the settings file, the automation's replies).
//
// It stays inside engine_core: the public engine/json.hpp is included by every screen that records an event or
// dumps a field, and naming the library's type there would compile the library into each of them. What leaves
// the core is text (JsonWriter) or a JsonValue (parseJson, for the test harness and the tests).
#pragma once

#include "engine/json.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace eng {

// The text read by the library: nullopt on the input parseJson refuses (bad syntax, text that is not UTF-8,
// trailing text, a NUL byte, nesting deeper than kJsonMaxDepth), with the reason in `error` when given. Objects
// keep the last of duplicated keys; their keys come out sorted.
std::optional<nlohmann::json> readJsonDocument(std::string_view text, std::string* error = nullptr);

} // namespace eng
