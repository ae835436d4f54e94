#include "engine/engine.hpp"
#include "framework/global_var.hpp"
#include "framework/user_language.hpp"
#include "tests/scenes/app_fixture.hpp"

#include <gtest/gtest.h>

namespace {

using apptest::AppHarness;

TEST(UserLanguage, ALocaleGivesIndonesianEnglishOrNothing) {
    const struct {
        const char* locale;
        std::optional<int> value;
    } cases[] = {
        {"id_ID.UTF-8", 0},
        {"id_ID", 0},
        {"id", 0},
        {"id-ID", 0},
        {"ID_id.utf8", 0},
        {"ind", 0},
        {"en_GB.UTF-8", 1},
        {"en_US", 1},
        {"de_DE@euro", 1},
        {"pt-BR", 1},
        {"fil_PH", 1},
        {"en", 1},
        {"", std::nullopt},
        {"C", std::nullopt},
        {"C.UTF-8", std::nullopt},
        {"C.utf8", std::nullopt},
        {"POSIX", std::nullopt},
        // Text that names no language.
        {"_ID", std::nullopt},
        {"x", std::nullopt},
        {"english", std::nullopt},
        {"12_34", std::nullopt},
        {".UTF-8", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(languageForLocale(c.locale), c.value) << '"' << c.locale << '"';
    }
}

// The first start stores what the locale asks for; a stored value is the user's and stays; a neutral locale
// stores nothing.
TEST(UserLanguage, OnlyTheFirstStartWithANamedLocaleStoresAValue) {
    {
        AppHarness app;
        applyUserLanguage("C.UTF-8");
        EXPECT_FALSE(app.engine().settings().contains("USER_LANG"));
        EXPECT_EQ(GlobalVar::language, 0);
        applyUserLanguage("en_GB.UTF-8");
        EXPECT_EQ(app.engine().settings().getInt("USER_LANG", -1), 1);
        EXPECT_EQ(GlobalVar::language, 1);
        applyUserLanguage("id_ID.UTF-8"); // a later start in another locale
        EXPECT_EQ(app.engine().settings().getInt("USER_LANG", -1), 1);
        EXPECT_EQ(GlobalVar::language, 1);
    }
    {
        AppHarness app;
        app.engine().settings().setInt("USER_LANG", 0);
        GlobalVar::language = 5;
        applyUserLanguage(""); // no locale: the stored value is still the one the app uses
        EXPECT_EQ(GlobalVar::language, 0);
        applyUserLanguage("fr_FR");
        EXPECT_EQ(GlobalVar::language, 0);
        EXPECT_EQ(app.engine().settings().getInt("USER_LANG", -1), 0);
    }
    GlobalVar::language = 0;
}

} // namespace
