/*
 * Turns a screen or action report into two static host calls, first the category parameter and
 * then the event that carries it. Both go through addParameter and logEvent, whose descriptors
 * must match their argument lists.
 */
#include "framework/kelvo_analytics.hpp"

#include "engine/engine.hpp"
#include "framework/host_classes.hpp"
#include "framework/jni_descriptor.hpp"

namespace {
constexpr const char* kCategoryKey = "item_category";
constexpr const char* kScreenCategory = "screen";
} // namespace

void KelvoAnalytics::logScreen(const std::string& screenName) {
    // Has to precede logEvent; a pair added afterwards would count towards the next event.
    addParameter(kCategoryKey, kScreenCategory);
    logEvent(screenName);
}

void KelvoAnalytics::logAction(const std::string& category, const std::string& action) {
    addParameter(kCategoryKey, category);
    logEvent(action);
}

void KelvoAnalytics::addParameter(const std::string& key, const std::string& value) {
    eng::engine().host().callStatic(kFirebaseWrapperClass, "addParameter",
                                    jniDescriptor({JniType::String, JniType::String}, JniType::Void), {key, value});
}

void KelvoAnalytics::logEvent(const std::string& name) {
    eng::engine().host().callStatic(kFirebaseWrapperClass, "logEvent", jniDescriptor({JniType::String}, JniType::Void),
                                    {name});
}
