// The maker's addresses that the app and its desktop host open, and the catalogue's two addresses: each one a
// string setting (in the data folder's settings file) with its built-in default, kept here in one place so that
// a new address is a one-line change and a build can point them elsewhere without a rebuild.
#pragma once

#include <string>

struct MakerAddress {
    const char* key;      // settings key (string value)
    const char* fallback; // used while the settings hold no string under the key
};

// The app's store page, for rating (host: showRate).
inline constexpr MakerAddress kStorePage{"HOST_STORE_PAGE_URL", "https://store.kelvo.example/app/tavitvelora"};
// The store's listing of the maker's apps (host: showMore).
inline constexpr MakerAddress kAppsPage{"HOST_APPS_PAGE_URL", "https://store.kelvo.example/developer/kelvo"};
// The maker's mail address, without "mailto:" (host: showMail).
inline constexpr MakerAddress kMailAddress{"HOST_MAIL_ADDRESS", "hello@kelvo.example"};
// The maker's social-network page and microblog page (GlobalVar::jniShowFB, jniShowTwitter).
inline constexpr MakerAddress kSocialPage{"HOST_SOCIAL_PAGE_URL", "https://social.kelvo.example/kelvo"};
inline constexpr MakerAddress kMicroblogPage{"HOST_MICROBLOG_PAGE_URL", "https://microblog.kelvo.example/kelvo"};

// The catalogue page shown by the web catalogue, without its language query. The default ("") is the page of
// the asset pack, "internal/catalogue/index.html", as a file: address.
inline constexpr MakerAddress kCataloguePage{"CATALOGUE_PAGE_URL", ""};
inline constexpr const char* kCataloguePackPage = "internal/catalogue/index.html";
// The address the catalogue page navigates to when it wants the catalogue closed; the page must use the same.
inline constexpr MakerAddress kCatalogueExit{"CATALOGUE_EXIT_URL", "tavitvelora://catalogue/exit"};

// The address under the setting's key, read at each call, or its default.
std::string makerAddress(const MakerAddress& address);
