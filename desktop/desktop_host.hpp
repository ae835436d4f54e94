// The desktop stand-in for the phone host: registers the host classes' static methods with the engine's host
// bridge (rating, mail, store pages, gallery copy, analytics).
//
//   CreativeWrapper.showRate / showMore / showMail   open the store page, the maker's apps page, a mail to the
//                                                    maker, through the engine's open-URL service
//   CreativeWrapper.copyFileToSD(fullPath, name)     copies a saved drawing from the data folder into the
//                                                    pictures folder (never over an earlier copy), records the
//                                                    written file, then calls the app's copy-finished entry point
//   FirebaseWrapper.addParameter / logEvent          append each event with its pending parameters as one JSON
//                                                    line to analytics.jsonl in the data folder
#pragma once

#include "engine/engine.hpp"
#include "framework/maker_pages.hpp"

#include <string>

struct DesktopHostOptions {
    std::string picturesDir; // "" = the default (XDG pictures folder; headless: inside the data folder)
    // The maker's addresses when the settings store holds none under the keys below (defaults from
    // framework/maker_pages.hpp, where every address of the maker is written).
    std::string storePageUrl = kStorePage.fallback;
    std::string appsPageUrl = kAppsPage.fallback;
    std::string mailAddress = kMailAddress.fallback;
};

// Settings keys that override the addresses above (strings; the mail address without "mailto:").
inline constexpr const char* kStorePageUrlKey = kStorePage.key;
inline constexpr const char* kAppsPageUrlKey = kAppsPage.key;
inline constexpr const char* kMailAddressKey = kMailAddress.key;

void registerDesktopHost(eng::Engine& engine, const DesktopHostOptions& options);

// Where copyFileToSD puts pictures with these options: ends with a separator.
std::string desktopPicturesDir(eng::Engine& engine, const DesktopHostOptions& options);
