// The engine's JSON over the JSON library: JsonValue accessors, the reader (the library's parser with a nesting
// limit, giving the library's value, and a JsonValue copied from it for parseJson), number rules, and JsonWriter
// (a library document built in order).
#include "engine/json.hpp"

#include "engine/log.hpp"
#include "json_internal.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <utility>

namespace eng {

using Document = nlohmann::ordered_json;

// ----- JsonValue accessors -----

double JsonValue::number(double fallback) const {
    if (const auto* d = std::get_if<double>(&v)) {
        return *d;
    }
    return fallback;
}

bool JsonValue::boolean(bool fallback) const {
    if (const auto* b = std::get_if<bool>(&v)) {
        return *b;
    }
    return fallback;
}

std::string JsonValue::string(std::string fallback) const {
    if (const auto* s = std::get_if<std::string>(&v)) {
        return *s;
    }
    return fallback;
}

const JsonValue* JsonValue::get(const std::string& key) const {
    const Object* o = object();
    if (!o) {
        return nullptr;
    }
    const auto it = o->find(key);
    return it == o->end() ? nullptr : &it->second;
}

const JsonValue::Array* JsonValue::array() const {
    if (const auto* a = std::get_if<std::shared_ptr<Array>>(&v)) {
        return a->get();
    }
    return nullptr;
}

const JsonValue::Object* JsonValue::object() const {
    if (const auto* o = std::get_if<std::shared_ptr<Object>>(&v)) {
        return o->get();
    }
    return nullptr;
}

// ----- reader -----

namespace {

// Thrown out of the library's parser, which has no other way to stop at a depth.
struct TooDeep {};

// The library's message without its error id and without the text it last read (which is the file's own bytes,
// and does not belong in a log line).
std::string reason(std::string what) {
    if (const auto id = what.find("] "); id != std::string::npos) {
        what.erase(0, id + 2);
    }
    if (const auto read = what.find("; last read"); read != std::string::npos) {
        what.erase(read);
    }
    return what;
}

JsonValue fromDocument(const nlohmann::json& d) {
    switch (d.type()) {
    case nlohmann::json::value_t::boolean:
        return d.get<bool>();
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
        return d.get<double>();
    case nlohmann::json::value_t::string:
        return d.get_ref<const std::string&>();
    case nlohmann::json::value_t::array: {
        JsonValue::Array items;
        items.reserve(d.size());
        for (const nlohmann::json& item : d) {
            items.push_back(fromDocument(item));
        }
        return items;
    }
    case nlohmann::json::value_t::object: {
        auto fields = std::make_shared<JsonValue::Object>();
        for (const auto& [k, item] : d.items()) {
            fields->emplace(k, fromDocument(item));
        }
        JsonValue o;
        o.v = std::move(fields);
        return o;
    }
    default:
        return {};
    }
}

} // namespace

std::optional<nlohmann::json> readJsonDocument(std::string_view text, std::string* error) {
    auto refuse = [error](std::string why) -> std::optional<nlohmann::json> {
        if (error) {
            *error = std::move(why);
        }
        return std::nullopt;
    };
    // The library's reader takes a NUL byte for the end of the text, which would let whatever follows one pass
    // unread; no JSON text holds one, so it is refused here.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        return refuse("a NUL byte (byte " + std::to_string(nul) + ")");
    }
    // The depth a container opens at is the number of containers around it, so the outermost opens at 0. The
    // limit is checked as each one opens, so a deep text is refused there instead of being built first.
    const nlohmann::json::parser_callback_t limitDepth = [](int depth, nlohmann::json::parse_event_t event,
                                                            nlohmann::json& /*parsed*/) {
        const bool opens =
            event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start;
        if (opens && depth >= kJsonMaxDepth) {
            throw TooDeep{};
        }
        return true;
    };
    try {
        return nlohmann::json::parse(text.begin(), text.end(), limitDepth);
    } catch (const TooDeep&) {
        return refuse("nested deeper than " + std::to_string(kJsonMaxDepth) + " levels");
    } catch (const nlohmann::json::parse_error& ex) {
        // Syntax errors name their line and column already; the others get the byte where reading stopped.
        const std::string what = reason(ex.what());
        return refuse(what.find("column") != std::string::npos ? what
                                                               : what + " (byte " + std::to_string(ex.byte) + ")");
    } catch (const std::exception& ex) {
        // A number too large for a double ("number overflow parsing '1e400'"), or whatever else the library
        // refuses with: no input throws out of here.
        return refuse(reason(ex.what()));
    }
}

std::optional<JsonValue> parseJson(std::string_view text, std::string* error) {
    const auto document = readJsonDocument(text, error);
    if (!document) {
        return std::nullopt;
    }
    return fromDocument(*document);
}

// ----- numbers -----

namespace {

Document numberDocument(double v) {
    if (!std::isfinite(v)) {
        return nullptr;
    }
    // Whole numbers go in as integers so that they are written without a fraction; below 2^53 every whole
    // double is exact as an int64. -0 becomes 0 here.
    constexpr double kExactWhole = 9007199254740992.0;
    if (std::trunc(v) == v && std::fabs(v) < kExactWhole) {
        return std::int64_t(v);
    }
    return v;
}

std::string dumpDocument(const Document& d) {
    return d.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Document toDocument(const JsonValue& value) {
    return std::visit(
        [](const auto& x) -> Document {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, double>) {
                return numberDocument(x);
            } else if constexpr (std::is_same_v<X, std::shared_ptr<JsonValue::Array>>) {
                Document a = Document::array();
                for (const JsonValue& item : *x) {
                    a.push_back(toDocument(item));
                }
                return a;
            } else if constexpr (std::is_same_v<X, std::shared_ptr<JsonValue::Object>>) {
                Document o = Document::object();
                for (const auto& [k, item] : *x) {
                    o[k] = toDocument(item);
                }
                return o;
            } else {
                return x;
            }
        },
        value.v);
}

} // namespace

std::string jsonNumber(double v) {
    return dumpDocument(numberDocument(v));
}

// ----- JsonWriter -----

// The document under construction and the chain of containers still open in it, outermost first. A child is
// filled only while it is the innermost open container, so no container above it changes and the pointers stay
// valid.
struct JsonWriter::Impl {
    Document root;
    bool started = false;
    std::vector<Document*> open;
    std::string key;
    bool hasKey = false;

    Document& slot() {
        if (open.empty()) {
            ENG_ASSERT(!started && "a second top-level value in one JSON document");
            started = true;
            return root;
        }
        Document& parent = *open.back();
        if (parent.is_object()) {
            ENG_ASSERT(hasKey && "a value inside an object without a key");
            hasKey = false;
            return parent[key];
        }
        parent.push_back(nullptr);
        return parent.back();
    }

    void put(Document d) { slot() = std::move(d); }

    void begin(Document empty) {
        Document& s = slot();
        s = std::move(empty);
        open.push_back(&s);
    }

    void end() {
        ENG_ASSERT(!open.empty() && "closing a JSON container that is not open");
        if (!open.empty()) {
            open.pop_back();
        }
    }
};

JsonWriter::JsonWriter() : m_impl(std::make_unique<Impl>()) {}
JsonWriter::~JsonWriter() = default;
JsonWriter::JsonWriter(JsonWriter&&) noexcept = default;
JsonWriter& JsonWriter::operator=(JsonWriter&&) noexcept = default;

JsonWriter& JsonWriter::beginObject() {
    m_impl->begin(Document::object());
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    m_impl->end();
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    m_impl->begin(Document::array());
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    m_impl->end();
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view k) {
    m_impl->key.assign(k);
    m_impl->hasKey = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view s) {
    m_impl->put(std::string(s));
    return *this;
}

JsonWriter& JsonWriter::value(double v) {
    m_impl->put(numberDocument(v));
    return *this;
}

JsonWriter& JsonWriter::value(bool b) {
    m_impl->put(b);
    return *this;
}

JsonWriter& JsonWriter::value(const JsonValue& v) {
    m_impl->put(toDocument(v));
    return *this;
}

JsonWriter& JsonWriter::null() {
    m_impl->put(nullptr);
    return *this;
}

JsonWriter& JsonWriter::fields(std::initializer_list<JsonField> list) {
    for (const JsonField& f : list) {
        key(f.key).value(f.value);
    }
    return *this;
}

std::string JsonWriter::str() const {
    return m_impl->started ? dumpDocument(m_impl->root) : std::string();
}

bool JsonWriter::empty() const {
    return !m_impl->started;
}

} // namespace eng
