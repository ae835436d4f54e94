// JSON for the event log, the node dump, the automation replies and the settings file. Text is written and read
// by the JSON library inside engine_core; this header keeps the library's types out of every file that includes
// it, so a screen that records an event or dumps a field does not compile the library. The core's own readers
// (settings, automation) work on the library's value directly; JsonValue is what crosses this header.
//
//   JsonValue   a value (null, bool, number, string, array, object): what a field of a record holds, and what
//               parseJson gives the harness and the tests to look into
//   JsonField   one key and its value, for records written as a list: {{"name", path}, {"loop", false}}
//   JsonWriter  builds one document in order (objects keep their keys in the order written) and gives its text
//
// Numbers: a number with no fraction is written without one ("t":4, not 4.0; -0 as 0); any other finite number in
// the shortest form that reads back to the same double; a number that is not finite as null. Strings are written
// as UTF-8; bytes that are not UTF-8 are written as U+FFFD, so every line written is valid JSON.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace eng {

// A JSON value. Every number is held as a double. Objects read from text keep the last of duplicated keys.
struct JsonValue {
    using Array = std::vector<JsonValue>;
    using Object = std::map<std::string, JsonValue>;
    std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<Array>, std::shared_ptr<Object>> v;

    JsonValue() = default; // null
    JsonValue(std::nullptr_t) {}
    JsonValue(bool b) : v(b) {}
    template <typename N>
    requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool>) JsonValue(N n) : v(double(n)) {}
    JsonValue(const char* s) : v(std::string(s)) {}
    JsonValue(std::string_view s) : v(std::string(s)) {}
    JsonValue(std::string s) : v(std::move(s)) {}
    JsonValue(Array a) : v(std::make_shared<Array>(std::move(a))) {}
    // A variant of strings, booleans and numbers (host arguments, setting values) holds whichever it holds.
    template <typename... T>
    JsonValue(const std::variant<T...>& x) : JsonValue(std::visit([](const auto& y) { return JsonValue(y); }, x)) {}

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

struct JsonField {
    std::string_view key;
    JsonValue value;
};

// Deeper nesting than this is refused as malformed, whatever the text's size.
constexpr int kJsonMaxDepth = 200;

// nullopt on malformed input: bad syntax, text that is not UTF-8, trailing text, nesting deeper than
// kJsonMaxDepth. `error`, when given, receives the reason in a few words with the byte where reading stopped.
std::optional<JsonValue> parseJson(std::string_view text, std::string* error = nullptr);

// The text written for a number (see the rules at the top), for messages and for tests that compare times.
std::string jsonNumber(double v);

class JsonWriter {
public:
    JsonWriter();
    ~JsonWriter();
    JsonWriter(JsonWriter&&) noexcept;
    JsonWriter& operator=(JsonWriter&&) noexcept;

    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    // Inside an object: the key of the next value (a key written twice keeps its first place, with the last value).
    JsonWriter& key(std::string_view k);
    JsonWriter& value(std::string_view s);
    JsonWriter& value(const char* s) { return value(std::string_view(s)); }
    JsonWriter& value(const std::string& s) { return value(std::string_view(s)); }
    JsonWriter& value(double v);
    JsonWriter& value(int v) { return value(double(v)); }
    JsonWriter& value(bool b);
    JsonWriter& value(const JsonValue& v);
    template <typename... T> JsonWriter& value(const std::variant<T...>& v) { return value(JsonValue(v)); }
    JsonWriter& null();
    // key(k).value(v) for each field, in order.
    JsonWriter& fields(std::initializer_list<JsonField> list);
    // The document written so far, as one line (containers still open are written closed).
    std::string str() const;
    // Whether nothing has been written.
    bool empty() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace eng
