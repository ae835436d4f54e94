// The content language at the first start, from the user's locale.
//
// GlobalVar::language holds 0 for Indonesian and any other value for English, kept under "USER_LANG". Nothing in
// the app chooses it, so the host does once: an Indonesian locale gives 0, any other named language 1. No locale,
// or a neutral one (C, C.UTF-8, POSIX), says nothing about the user, and the app's default (0) stays. A value
// already stored is the user's and is never changed.
#pragma once

#include <optional>
#include <string_view>

// The value a locale asks for: "id_ID.UTF-8", "id-ID", "id" give 0; "en_GB.UTF-8", "de", "pt-BR" give 1; "",
// "C", "C.UTF-8", "POSIX" and text that names no language give nullopt. Both the POSIX form
// (language_TERRITORY.codeset@modifier) and the browser's (language-Region) are read.
std::optional<int> languageForLocale(std::string_view locale);

// At start-up, with the engine made: when nothing is stored under "USER_LANG" and the locale asks for a value, stores
// it (GlobalVar::setLanguage); when a value is stored, loads it into GlobalVar::language (GlobalVar::getLanguage).
// With a neutral locale and nothing stored, touches nothing.
void applyUserLanguage(std::string_view locale);
