// JSON writing (event log, node dump, automation replies) and a tolerant reader (settings, tests).
//
// Sections: formatting helpers, JsonWriter, JsonValue accessors, parser.
#include "engine/json.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace eng {

// ----- formatting helpers -----

std::string jsonQuote(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out.push_back('"');
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(c));
                out += buf;
            } else {
                out.push_back(ch);
            }
        }
    }
    out.push_back('"');
    return out;
}

std::string jsonNumber(double v) {
    if (!std::isfinite(v)) {
        return "null";
    }
    if (v == 0) {
        return "0"; // also folds -0
    }
    char buf[64];
    // to_chars gives the shortest text that reads back to the same double, independent of the locale.
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// ----- JsonWriter -----

void JsonWriter::separate() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_first.empty()) {
        if (!m_first.back()) {
            m_out.push_back(',');
        }
        m_first.back() = false;
    }
}

JsonWriter& JsonWriter::beginObject() {
    separate();
    m_out.push_back('{');
    m_first.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    m_out.push_back('}');
    if (!m_first.empty()) {
        m_first.pop_back();
    }
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    separate();
    m_out.push_back('[');
    m_first.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    m_out.push_back(']');
    if (!m_first.empty()) {
        m_first.pop_back();
    }
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view k) {
    separate();
    m_out += jsonQuote(k);
    m_out.push_back(':');
    m_afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view s) {
    separate();
    m_out += jsonQuote(s);
    return *this;
}

JsonWriter& JsonWriter::value(double v) {
    separate();
    m_out += jsonNumber(v);
    return *this;
}

JsonWriter& JsonWriter::value(bool b) {
    separate();
    m_out += b ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::null() {
    separate();
    m_out += "null";
    return *this;
}

JsonWriter& JsonWriter::raw(std::string_view json) {
    separate();
    m_out += json;
    return *this;
}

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

// ----- parser -----

namespace {

class Parser {
public:
    explicit Parser(std::string_view text) : m_s(text) {}

    std::optional<JsonValue> document() {
        auto v = value(0);
        skipSpace();
        if (!v || m_i != m_s.size()) {
            return std::nullopt;
        }
        return v;
    }

private:
    static constexpr int kMaxDepth = 200; // deeper input is refused rather than overflowing the stack

    void skipSpace() {
        while (m_i < m_s.size() && (m_s[m_i] == ' ' || m_s[m_i] == '\t' || m_s[m_i] == '\n' || m_s[m_i] == '\r')) {
            ++m_i;
        }
    }

    bool literal(std::string_view word) {
        if (m_s.substr(m_i, word.size()) == word) {
            m_i += word.size();
            return true;
        }
        return false;
    }

    std::optional<JsonValue> value(int depth) {
        if (depth > kMaxDepth) {
            return std::nullopt;
        }
        skipSpace();
        if (m_i >= m_s.size()) {
            return std::nullopt;
        }
        const char c = m_s[m_i];
        JsonValue out;
        if (c == '{') {
            ++m_i;
            auto obj = std::make_shared<JsonValue::Object>();
            skipSpace();
            if (m_i < m_s.size() && m_s[m_i] == '}') {
                ++m_i;
                out.v = obj;
                return out;
            }
            while (true) {
                skipSpace();
                auto k = stringLiteral();
                if (!k) {
                    return std::nullopt;
                }
                skipSpace();
                if (m_i >= m_s.size() || m_s[m_i] != ':') {
                    return std::nullopt;
                }
                ++m_i;
                auto item = value(depth + 1);
                if (!item) {
                    return std::nullopt;
                }
                (*obj)[*k] = std::move(*item);
                skipSpace();
                if (m_i < m_s.size() && m_s[m_i] == ',') {
                    ++m_i;
                    continue;
                }
                if (m_i < m_s.size() && m_s[m_i] == '}') {
                    ++m_i;
                    break;
                }
                return std::nullopt;
            }
            out.v = obj;
            return out;
        }
        if (c == '[') {
            ++m_i;
            auto arr = std::make_shared<JsonValue::Array>();
            skipSpace();
            if (m_i < m_s.size() && m_s[m_i] == ']') {
                ++m_i;
                out.v = arr;
                return out;
            }
            while (true) {
                auto item = value(depth + 1);
                if (!item) {
                    return std::nullopt;
                }
                arr->push_back(std::move(*item));
                skipSpace();
                if (m_i < m_s.size() && m_s[m_i] == ',') {
                    ++m_i;
                    continue;
                }
                if (m_i < m_s.size() && m_s[m_i] == ']') {
                    ++m_i;
                    break;
                }
                return std::nullopt;
            }
            out.v = arr;
            return out;
        }
        if (c == '"') {
            auto s = stringLiteral();
            if (!s) {
                return std::nullopt;
            }
            out.v = std::move(*s);
            return out;
        }
        if (literal("true")) {
            out.v = true;
            return out;
        }
        if (literal("false")) {
            out.v = false;
            return out;
        }
        if (literal("null")) {
            out.v = nullptr;
            return out;
        }
        return numberLiteral();
    }

    std::optional<JsonValue> numberLiteral() {
        const std::size_t begin = m_i;
        if (m_i < m_s.size() && (m_s[m_i] == '-' || m_s[m_i] == '+')) {
            ++m_i;
        }
        while (m_i < m_s.size() && ((m_s[m_i] >= '0' && m_s[m_i] <= '9') || m_s[m_i] == '.' || m_s[m_i] == 'e' ||
                                    m_s[m_i] == 'E' || m_s[m_i] == '-' || m_s[m_i] == '+')) {
            ++m_i;
        }
        std::string_view text = m_s.substr(begin, m_i - begin);
        if (!text.empty() && text.front() == '+') {
            text.remove_prefix(1);
        }
        double d = 0;
        const auto res = std::from_chars(text.data(), text.data() + text.size(), d);
        if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size()) {
            return std::nullopt;
        }
        JsonValue out;
        out.v = d;
        return out;
    }

    static void appendUtf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }

    std::optional<std::uint32_t> hex4() {
        if (m_i + 4 > m_s.size()) {
            return std::nullopt;
        }
        std::uint32_t cp = 0;
        const auto res = std::from_chars(m_s.data() + m_i, m_s.data() + m_i + 4, cp, 16);
        if (res.ec != std::errc() || res.ptr != m_s.data() + m_i + 4) {
            return std::nullopt;
        }
        m_i += 4;
        return cp;
    }

    std::optional<std::string> stringLiteral() {
        if (m_i >= m_s.size() || m_s[m_i] != '"') {
            return std::nullopt;
        }
        ++m_i;
        std::string out;
        while (m_i < m_s.size()) {
            const char c = m_s[m_i++];
            if (c == '"') {
                return out;
            }
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (m_i >= m_s.size()) {
                return std::nullopt;
            }
            const char e = m_s[m_i++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out.push_back(e);
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'u': {
                auto cp = hex4();
                if (!cp) {
                    return std::nullopt;
                }
                if (*cp >= 0xD800 && *cp < 0xDC00 && m_s.substr(m_i, 2) == "\\u") {
                    m_i += 2;
                    auto low = hex4();
                    if (!low || *low < 0xDC00 || *low > 0xDFFF) {
                        return std::nullopt;
                    }
                    *cp = 0x10000 + ((*cp - 0xD800) << 10) + (*low - 0xDC00);
                }
                appendUtf8(out, *cp);
                break;
            }
            default:
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    std::string_view m_s;
    std::size_t m_i = 0;
};

} // namespace

std::optional<JsonValue> parseJson(std::string_view text) {
    return Parser(text).document();
}

} // namespace eng
