// KelvoAnalytics: reports screens and button actions to the host's analytics back end.
//
// Each report is one or more parameter pairs followed by one event; the host sends the event with the pairs it
// was given since the last event. Calls go through the engine's host bridge; a host without analytics logs the
// missing method and the app goes on.
#pragma once

#include <string>

class KelvoAnalytics {
public:
    KelvoAnalytics() = delete;

    // ("item_category", "screen"), then the event named after the screen.
    static void logScreen(const std::string& screenName);
    // ("item_category", category), then the event named `action`.
    static void logAction(const std::string& category, const std::string& action);

    static void addParameter(const std::string& key, const std::string& value);
    static void logEvent(const std::string& name);
};
