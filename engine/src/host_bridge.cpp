// The host bridge: static host methods by class path, method name and type descriptor.
#include "engine/event_log.hpp"
#include "engine/json.hpp"
#include "engine/log.hpp"
#include "engine/services.hpp"

namespace eng {
namespace {
std::string keyOf(const std::string& cls, const std::string& method, const std::string& sig) {
    return cls + "." + method + sig;
}
} // namespace

HostBridge::HostBridge(EventLog& events) : m_events(events) {}

void HostBridge::registerStatic(const std::string& classPath, const std::string& method, const std::string& descriptor,
                                HostMethod fn) {
    m_methods[keyOf(classPath, method, descriptor)] = std::move(fn);
}

void HostBridge::clear() {
    m_methods.clear();
}

bool HostBridge::callStatic(const std::string& classPath, const std::string& method, const std::string& descriptor,
                            const std::vector<HostArg>& args) {
    const auto it = m_methods.find(keyOf(classPath, method, descriptor));
    const bool found = it != m_methods.end() && it->second;
    JsonWriter w;
    w.beginArray();
    for (const HostArg& a : args) {
        w.value(a);
    }
    w.endArray();
    m_events.record("host", "\"class\":" + jsonQuote(classPath) + ",\"method\":" + jsonQuote(method) +
                                ",\"sig\":" + jsonQuote(descriptor) + ",\"args\":" + w.str() +
                                ",\"found\":" + (found ? "true" : "false"));
    if (!found) {
        ENG_LOG(Error, "HOST", "no host method %s.%s %s", classPath.c_str(), method.c_str(), descriptor.c_str());
        return false;
    }
    HostMethod fn = it->second; // the method may re-register itself
    fn(args);
    return true;
}

} // namespace eng
