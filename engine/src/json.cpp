// The engine's JSON over the JSON library: JsonValue accessors, the reader (the library's event parser filling a
// JsonValue tree, with a nesting limit), number rules, and JsonWriter (a library document built in order).
#include "engine/json.hpp"

#include "engine/log.hpp"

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

// Builds the JsonValue straight from the library's parse events: no second tree, and nesting is counted as it
// opens, so a deep file is refused at the limit instead of being built first.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    std::optional<JsonValue> result;
    std::string error;

    bool null() override {
        put(JsonValue());
        return true;
    }
    bool boolean(bool b) override {
        put(JsonValue(b));
        return true;
    }
    bool number_integer(number_integer_t n) override {
        put(JsonValue(double(n)));
        return true;
    }
    bool number_unsigned(number_unsigned_t n) override {
        put(JsonValue(double(n)));
        return true;
    }
    bool number_float(number_float_t d, const string_t& /*text*/) override {
        put(JsonValue(d));
        return true;
    }
    bool string(string_t& s) override {
        put(JsonValue(std::move(s)));
        return true;
    }
    bool binary(binary_t& /*bytes*/) override { return false; } // never produced from JSON text

    bool start_object(std::size_t /*elements*/) override {
        JsonValue o;
        o.v = std::make_shared<JsonValue::Object>();
        return open(o);
    }
    bool key(string_t& k) override {
        m_key = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t /*elements*/) override {
        JsonValue a;
        a.v = std::make_shared<JsonValue::Array>();
        return open(a);
    }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t position, const std::string& /*lastToken*/,
                     const nlohmann::detail::exception& ex) override {
        // The library's message without its error id and without the text it last read (which is the file's own
        // bytes, and does not belong in a log line).
        std::string what = ex.what();
        if (const auto id = what.find("] "); id != std::string::npos) {
            what.erase(0, id + 2);
        }
        if (const auto read = what.find("; last read"); read != std::string::npos) {
            what.erase(read);
        }
        // Syntax errors name their line and column already; the others get the byte where reading stopped.
        error = what.find("column") != std::string::npos ? what : what + " (byte " + std::to_string(position) + ")";
        return false;
    }

private:
    // Stores v where the next value goes: the top level, the current key of the innermost object, or the end of
    // the innermost array.
    void put(JsonValue v) {
        if (m_open.empty()) {
            result = std::move(v);
            return;
        }
        JsonValue& parent = m_open.back();
        if (auto* o = std::get_if<std::shared_ptr<JsonValue::Object>>(&parent.v)) {
            (**o)[m_key] = std::move(v);
        } else {
            std::get<std::shared_ptr<JsonValue::Array>>(parent.v)->push_back(std::move(v));
        }
    }

    bool open(const JsonValue& container) {
        if (int(m_open.size()) >= kJsonMaxDepth) {
            error = "nested deeper than " + std::to_string(kJsonMaxDepth) + " levels";
            return false;
        }
        put(container);
        m_open.push_back(container); // a copy sharing the same contents, filled until its end event
        return true;
    }

    bool close() {
        m_open.pop_back();
        return true;
    }

    std::string m_key;
    std::vector<JsonValue> m_open; // the open containers, outermost first
};

} // namespace

std::optional<JsonValue> parseJson(std::string_view text, std::string* error) {
    // The library's reader takes a NUL byte for the end of the text, which would let whatever follows one pass
    // unread; no JSON text holds one, so it is refused here.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        if (error) {
            *error = "a NUL byte (byte " + std::to_string(nul) + ")";
        }
        return std::nullopt;
    }
    TreeBuilder builder;
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& ex) {
        // The event parser reports through parse_error; this is a last guard so that no input throws out of here.
        builder.error = ex.what();
        ok = false;
    }
    if (!ok || !builder.result) {
        if (error) {
            *error = builder.error.empty() ? std::string("malformed") : builder.error;
        }
        return std::nullopt;
    }
    return std::move(builder.result);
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
