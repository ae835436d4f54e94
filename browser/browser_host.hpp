// The browser's stand-in for the phone host: registers the host classes' static methods with the engine's host
// bridge.
//
//   CreativeWrapper.showRate / showMore / showMail   open the store page, the maker's apps page, a mail to the
//                                                    maker, through the engine's open-URL service (a new tab)
//   CreativeWrapper.copyFileToSD(fullPath, name)     in the page: offers the saved drawing to the user as a PNG
//                                                    download (or the share sheet where the browser shares
//                                                    files); headless: copies it into the data folder's
//                                                    pictures/ as the desktop does headless (never over an
//                                                    earlier copy) and records the file. Then calls the app's
//                                                    copy-finished entry point
//   FirebaseWrapper.addParameter / logEvent          in the page: the embedding page's window.tavitAnalytics(name,
//                                                    params) if it defines one, else nowhere; headless: JSON lines
//                                                    in the data folder's analytics.jsonl
#pragma once

#include "engine/engine.hpp"

void registerWebHost(eng::Engine& engine);
