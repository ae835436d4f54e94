// The key-value settings store: settings.json in the writable directory, rewritten atomically on every change.
//
// The file is one JSON object; numbers with no fraction read back as int, others as float, and a getter of
// the other numeric kind converts. A number too large for any double (1e400) costs only its own key. A file that
// cannot be read or parsed, or is too large to be a settings file, is moved aside to settings.json.corrupt (or
// .corrupt.1 ... .corrupt.9 when earlier copies are there; when all are taken the oldest goes and the rest move
// down one name) and the defaults apply. Copies that earlier versions kept past .corrupt.9 are left as they are.
#include "engine/event_log.hpp"
#include "engine/json.hpp"
#include "engine/log.hpp"
#include "engine/services.hpp"
#include "json_internal.hpp"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace eng {
namespace {
// A settings file holds a few dozen short values; a file past this size is not one and is not read.
constexpr std::size_t kMaxSettingsBytes = std::size_t(1) << 20;

// The name of kept copy n (0 = the oldest kept).
std::string keptName(const std::string& file, int n) {
    return n == 0 ? file + ".corrupt" : file + ".corrupt." + std::to_string(n);
}

// Moves the broken `file` to the first free kept name; when every name is taken, the oldest copy goes and the
// others move down one name first. rename() never follows a link and replaces its target, which is why each
// target is checked free (or freed) before. Returns the name the file was kept as, or "" when it could not be.
std::string keepBrokenFile(const std::string& file) {
    int free = 0;
    while (free < Settings::kKeptBrokenFiles && FileSystem::exists(keptName(file, free))) {
        ++free;
    }
    if (free == Settings::kKeptBrokenFiles) {
        // Oldest first: copy 1 over copy 0, 2 over 1, ... A kill between two steps leaves one name free, which
        // the next broken file takes; no copy but the oldest is lost.
        for (int n = 1; n < Settings::kKeptBrokenFiles; ++n) {
            if (std::rename(keptName(file, n).c_str(), keptName(file, n - 1).c_str()) != 0) {
                return {};
            }
        }
        free = Settings::kKeptBrokenFiles - 1;
    }
    const std::string aside = keptName(file, free);
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec)) ||
        std::rename(file.c_str(), aside.c_str()) != 0) {
        return {};
    }
    return aside;
}

// A number token outside strings that no double holds (1e400) stops the JSON reader, and with it the whole
// file. Each is written as 1e308 (or -1e308) instead, which no setting can hold either, so that the reader goes
// on and only that key is ignored. Returns whether any was found.
bool tameOverflowingNumbers(std::string& text) {
    bool found = false;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && !(c >= '0' && c <= '9')) {
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && std::strchr("0123456789.eE+-", text[end]) && text[end] != '\0') {
            ++end;
        }
        const std::string token = text.substr(i, end - i);
        errno = 0;
        const double value = std::strtod(token.c_str(), nullptr);
        if (errno == ERANGE && std::isinf(value)) {
            const std::string tame = value < 0 ? "-1e308" : "1e308";
            text.replace(i, end - i, tame);
            end = i + tame.size();
            found = true;
        }
        i = end - 1;
    }
    return found;
}
} // namespace

Settings::Settings(FileSystem& files, EventLog& events) : m_files(files), m_events(events) {}

std::string Settings::path() const {
    return m_files.writablePath() + "settings.json";
}

void Settings::load() const {
    if (m_loaded) {
        return;
    }
    m_loaded = true;
    const std::string file = path();
    if (!FileSystem::exists(file)) {
        return;
    }
    // The size is checked before reading so that a huge file is never read into memory; the read itself stops
    // past the limit too, for a file that grows in between.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    std::optional<nlohmann::json> doc;
    std::string problem;
    if (!ec && size > kMaxSettingsBytes) {
        problem = "is " + std::to_string(size) + " bytes, more than a settings file can be (" +
                  std::to_string(kMaxSettingsBytes) + ")";
    } else if (auto text = FileSystem::readFile(file, kMaxSettingsBytes); !text) {
        problem = "cannot be read";
    } else if (std::string why; !(doc = readJsonDocument(*text, &why)) &&
                                !(tameOverflowingNumbers(*text) && (doc = readJsonDocument(*text)))) {
        problem = "cannot be parsed: " + why;
    } else if (!doc->is_object()) {
        problem = "does not hold an object of settings";
    }
    if (!problem.empty()) {
        const std::string aside = keepBrokenFile(file);
        m_brokenFileInPlace = aside.empty();
        const std::string kept = aside.empty()
                                     ? " (it could not be kept aside, so it is left in place and not written over)"
                                     : " (the file was kept as " + aside + ")";
        ENG_LOG(Warning, "SETTINGS", "%s %s; using the defaults%s", file.c_str(), problem.c_str(), kept.c_str());
        return;
    }
    for (const auto& [key, v] : doc->items()) {
        if (v.is_boolean()) {
            m_values[key] = v.get<bool>();
        } else if (v.is_number()) {
            // Whether the text had a fraction does not matter: 3.0 is the int 3, as 3 is.
            const double d = v.get<double>();
            if (std::floor(d) == d && d >= double(INT_MIN) && d <= double(INT_MAX)) {
                m_values[key] = int(d);
            } else if (std::fabs(d) <= double(FLT_MAX)) {
                m_values[key] = float(d);
            } else {
                // 1e300 has no float, so no setting can take it; nor can 1e400, which reads as 1e308 (see
                // tameOverflowingNumbers).
                ENG_LOG(Warning, "SETTINGS", "value of \"%s\" in %s is out of range: ignored", key.c_str(),
                        file.c_str());
            }
        } else if (v.is_string()) {
            m_values[key] = v.get<std::string>();
        } else {
            ENG_LOG(Warning, "SETTINGS", "value of \"%s\" in %s is not a bool, number or string: ignored", key.c_str(),
                    file.c_str());
        }
    }
}

void Settings::save() {
    JsonWriter w;
    w.beginObject();
    for (const auto& [key, v] : m_values) {
        w.key(key);
        w.value(v);
    }
    w.endObject();
    const std::string file = path();
    if (m_brokenFileInPlace) {
        // Its bytes exist nowhere else.
        if (!m_warnedWrite) {
            ENG_LOG(Warning, "SETTINGS", "not writing over the broken %s; settings are kept in memory only",
                    file.c_str());
            m_warnedWrite = true;
        }
        return;
    }
    if (!FileSystem::writeFileAtomic(file, w.str() + "\n")) {
        if (!m_warnedWrite) {
            ENG_LOG(Warning, "SETTINGS", "cannot write %s; settings are kept in memory only", file.c_str());
            m_warnedWrite = true;
        }
    }
}

void Settings::set(const std::string& key, Value value) {
    load();
    const JsonValue written(value);
    m_values[key] = std::move(value);
    save();
    m_events.record("setting", {{"key", key}, {"value", written}});
}

bool Settings::getBool(const std::string& key, bool fallback) const {
    load();
    const auto it = m_values.find(key);
    if (it == m_values.end()) {
        return fallback;
    }
    if (const auto* b = std::get_if<bool>(&it->second)) {
        return *b;
    }
    return fallback;
}

int Settings::getInt(const std::string& key, int fallback) const {
    load();
    const auto it = m_values.find(key);
    if (it == m_values.end()) {
        return fallback;
    }
    if (const auto* i = std::get_if<int>(&it->second)) {
        return *i;
    }
    if (const auto* f = std::get_if<float>(&it->second); f && std::isfinite(*f) && std::fabs(*f) < 2e9f) {
        return int(std::lround(*f));
    }
    return fallback;
}

float Settings::getFloat(const std::string& key, float fallback) const {
    load();
    const auto it = m_values.find(key);
    if (it == m_values.end()) {
        return fallback;
    }
    if (const auto* f = std::get_if<float>(&it->second)) {
        return *f;
    }
    if (const auto* i = std::get_if<int>(&it->second)) {
        return float(*i);
    }
    return fallback;
}

std::string Settings::getString(const std::string& key, const std::string& fallback) const {
    load();
    const auto it = m_values.find(key);
    if (it == m_values.end()) {
        return fallback;
    }
    if (const auto* s = std::get_if<std::string>(&it->second)) {
        return *s;
    }
    return fallback;
}

void Settings::setBool(const std::string& key, bool value) {
    set(key, value);
}
void Settings::setInt(const std::string& key, int value) {
    set(key, value);
}
void Settings::setFloat(const std::string& key, float value) {
    set(key, value);
}
void Settings::setString(const std::string& key, const std::string& value) {
    set(key, value);
}

bool Settings::contains(const std::string& key) const {
    load();
    return m_values.count(key) != 0;
}

} // namespace eng
