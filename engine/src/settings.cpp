// The key-value settings store: settings.json in the writable directory, rewritten atomically on every change.
//
// The file is one JSON object; numbers with no fraction read back as int, others as float, and a getter of
// the other numeric kind converts. A file that cannot be read or parsed, or is too large to be a settings file, is
// moved aside to settings.json.corrupt (or .corrupt.1, .2, ... when earlier copies are there: none is overwritten,
// so nothing is lost) and the defaults apply.
#include "engine/event_log.hpp"
#include "engine/json.hpp"
#include "engine/log.hpp"
#include "engine/services.hpp"
#include "json_internal.hpp"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace eng {
namespace {
// A settings file holds a few dozen short values; a file past this size is not one and is not read.
constexpr std::size_t kMaxSettingsBytes = std::size_t(1) << 20;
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
    } else if (const auto text = FileSystem::readFile(file, kMaxSettingsBytes); !text) {
        problem = "cannot be read";
    } else if (std::string why; !(doc = readJsonDocument(*text, &why))) {
        problem = "cannot be parsed: " + why;
    } else if (!doc->is_object()) {
        problem = "does not hold an object of settings";
    }
    if (!problem.empty()) {
        // rename() replaces its target, so a copy kept aside by an earlier start is never reused: the first free
        // name of settings.json.corrupt, settings.json.corrupt.1, ... takes this one.
        std::string aside = file + ".corrupt";
        for (int n = 1; FileSystem::exists(aside) && n < 1000; ++n) {
            aside = file + ".corrupt." + std::to_string(n);
        }
        const bool moved = !FileSystem::exists(aside) && std::rename(file.c_str(), aside.c_str()) == 0;
        const std::string kept = moved ? " (the file was kept as " + aside + ")" : std::string();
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
                // 1e300 has no float, so no setting can take it (1e400 does not even read: the file is refused).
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
