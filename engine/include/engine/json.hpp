// A small JSON writer (for the event log, the node dump and the automation replies) and a tolerant reader.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace eng {

// Escapes and quotes a string as a JSON string literal.
std::string jsonQuote(std::string_view s);
// Formats a number the same way on every run (shortest form that round-trips, no locale).
std::string jsonNumber(double v);

class JsonWriter {
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(std::string_view k);
    JsonWriter& value(std::string_view s);
    JsonWriter& value(const char* s) { return value(std::string_view(s)); }
    JsonWriter& value(double v);
    JsonWriter& value(int v) { return value(double(v)); }
    JsonWriter& value(bool b);
    // A variant of strings, booleans and numbers, written as whichever it holds.
    template <typename... T> JsonWriter& value(const std::variant<T...>& v) {
        return std::visit(
            [this](const auto& x) -> JsonWriter& {
                using X = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<X, std::string>) {
                    return value(std::string_view(x));
                } else if constexpr (std::is_same_v<X, bool>) {
                    return value(x);
                } else {
                    return value(double(x));
                }
            },
            v);
    }
    JsonWriter& null();
    // Inserts already-formatted JSON.
    JsonWriter& raw(std::string_view json);
    const std::string& str() const { return m_out; }

private:
    void separate();
    std::string m_out;
    std::vector<bool> m_first;
    bool m_afterKey = false;
};

// Parsed JSON value.
struct JsonValue {
    using Array = std::vector<JsonValue>;
    using Object = std::map<std::string, JsonValue>;
    std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<Array>, std::shared_ptr<Object>> v;

    bool isNull() const { return std::holds_alternative<std::nullptr_t>(v); }
    bool isObject() const { return std::holds_alternative<std::shared_ptr<Object>>(v); }
    bool isArray() const { return std::holds_alternative<std::shared_ptr<Array>>(v); }
    double number(double fallback = 0) const;
    bool boolean(bool fallback = false) const;
    std::string string(std::string fallback = {}) const;
    const JsonValue* get(const std::string& key) const; // nullptr unless an object holding key
    const Array* array() const;
    const Object* object() const;
};

// nullopt on malformed input.
std::optional<JsonValue> parseJson(std::string_view text);

} // namespace eng
