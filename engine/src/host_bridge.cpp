// The host bridge: static host methods by class path, method name and type descriptor.
#include "engine/event_log.hpp"
#include "engine/json.hpp"
#include "engine/log.hpp"
#include "engine/services.hpp"

namespace eng {
namespace {
// The three parts are joined as they stand: class "a/B", method "run" and descriptor "(I)V" give
// "a/B.run(I)V". The descriptor is part of the key, so overloads of one method are separate
// entries, and a call must give the very descriptor used at registration.
std::string keyOf(const std::string& cls, const std::string& method, const std::string& sig) {
    return cls + "." + method + sig;
}
} // namespace

// True means that exactly `count` arguments came and each holds a string, so a host method may
// then read them as strings by index. `method` serves only the log messages.
bool checkStringArgs(const std::vector<HostArg>& args, std::size_t count, const char* method) {
    if (args.size() != count) {
        ENG_LOG(Error, "HOST", "%s: expected %zu arguments, got %zu", method, count, args.size());
        return false;
    }
    for (const HostArg& a : args) {
        if (!std::holds_alternative<std::string>(a)) {
            ENG_LOG(Error, "HOST", "%s: expected string arguments", method);
            return false;
        }
    }
    return true;
}

HostBridge::HostBridge(EventLog& events) : m_events(events) {}

HostBridge::~HostBridge() = default;

// callStatic() tests the pointer at each call, so a backend takes effect at once, and passing null
// brings the registered table back into use.
void HostBridge::setBackend(std::unique_ptr<HostBackend> backend) {
    m_backend = std::move(backend);
}

void HostBridge::registerStatic(const std::string& classPath, const std::string& method, const std::string& descriptor,
                                HostMethod fn) {
    // Registering the same key again replaces the earlier function. An empty function is stored
    // too, but callStatic() reports it as not found.
    m_methods[keyOf(classPath, method, descriptor)] = std::move(fn);
}

void HostBridge::clear() {
    m_methods.clear();
}

// The result tells whether the method was found, not whether it succeeded: a backend's failure is
// logged and recorded as "host-error", and the call still returns true.
bool HostBridge::callStatic(const std::string& classPath, const std::string& method, const std::string& descriptor,
                            const std::vector<HostArg>& args) {
    const auto it = m_methods.find(keyOf(classPath, method, descriptor));
    // A backend answers alone: a method that is only in the table is then not found.
    const bool found = m_backend ? m_backend->find(classPath, method, descriptor) : it != m_methods.end() && it->second;
    // Written before the call, so that what the host method does (a URL opened, a file written) follows it.
    m_events.record("host", {{"class", classPath},
                             {"method", method},
                             {"sig", descriptor},
                             {"args", JsonValue::Array(args.begin(), args.end())},
                             {"found", found}});
    if (!found) {
        ENG_LOG(Error, "HOST", "no host method %s.%s %s", classPath.c_str(), method.c_str(), descriptor.c_str());
        return false;
    }
    if (m_backend) {
        if (const auto problem = m_backend->call(classPath, method, descriptor, args)) {
            ENG_LOG(Error, "HOST", "host method %s.%s %s failed: %s", classPath.c_str(), method.c_str(),
                    descriptor.c_str(), problem->c_str());
            m_events.record("host-error",
                            {{"class", classPath}, {"method", method}, {"sig", descriptor}, {"error", *problem}});
        }
        return true;
    }
    HostMethod fn = it->second; // the method may re-register itself
    fn(args);
    return true;
}

} // namespace eng
