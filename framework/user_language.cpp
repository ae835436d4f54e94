/*
 * Reduces a locale string to a language number and, at start-up, brings that number together with
 * the stored setting. The parser touches no state; the start-up step needs the engine's settings
 * and lets a stored value win over the locale.
 */
#include "framework/user_language.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "framework/global_var.hpp"

#include <string>

namespace {
constexpr const char* kLanguageKey = "USER_LANG";
} // namespace

std::optional<int> languageForLocale(std::string_view locale) {
    // The language is the part before the territory, the codeset and the modifier.
    const std::string_view language = locale.substr(0, locale.find_first_of("_-.@"));
    if (language.empty() || language == "C" || language == "POSIX") {
        return std::nullopt;
    }
    // ISO 639 codes: two or three letters.
    if (language.size() > 3 || language.size() < 2) {
        return std::nullopt;
    }
    std::string lower;
    for (const char c : language) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            return std::nullopt;
        }
        // Bit 0x20 turns an upper-case ASCII letter into its lower-case one ('I' 0x49 to 'i' 0x69)
        // and leaves a lower-case letter unchanged.
        lower += char(c | 0x20);
    }
    return lower == "id" || lower == "ind" ? 0 : 1;
}

void applyUserLanguage(std::string_view locale) {
    eng::Settings& settings = eng::engine().settings();
    const std::optional<int> wanted = languageForLocale(locale);
    if (!wanted && !settings.contains(kLanguageKey)) {
        return;
    }
    if (settings.contains(kLanguageKey)) {
        GlobalVar::getLanguage();
        return;
    }
    // Both returns above leave just one case here, a locale with a language and nothing stored, so
    // wanted holds a value.
    ENG_LOG(Info, "main", "content language %s, from the locale \"%.*s\"", *wanted == 0 ? "Indonesian" : "English",
            int(locale.size()), locale.data());
    GlobalVar::setLanguage(*wanted);
}
