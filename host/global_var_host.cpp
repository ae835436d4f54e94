// GlobalVar's shortcuts into the host: each one static host call, looked up by class path, method name and a
// descriptor assembled from its parameter types. A host without the method logs it and the app goes on.
#include "app/global_var.hpp"
#include "engine/engine.hpp"
#include "host/host_classes.hpp"
#include "host/jni_descriptor.hpp"
#include "host/maker_pages.hpp"

namespace {
void callCreativeWrapper(const char* method, std::initializer_list<JniType> parameters,
                         const std::vector<eng::HostArg>& args) {
    eng::engine().host().callStatic(kCreativeWrapperClass, method, jniDescriptor(parameters, JniType::Void), args);
}
} // namespace

std::string makerAddress(const MakerAddress& address) {
    return eng::engine().settings().getString(address.key, address.fallback);
}

void GlobalVar::jniShowRate() {
    callCreativeWrapper("showRate", {}, {});
}
void GlobalVar::jniShowMail() {
    callCreativeWrapper("showMail", {}, {});
}
void GlobalVar::jniShowMore() {
    callCreativeWrapper("showMore", {}, {});
}

void GlobalVar::jniCopyScreenshot(const std::string& name) {
    // The writable path ends in a separator.
    const std::string fullPath = eng::engine().files().writablePath() + name;
    callCreativeWrapper("copyFileToSD", {JniType::String, JniType::String}, {fullPath, name});
}

void GlobalVar::jniShowUrl(const std::string& url) {
    eng::engine().urls().open(url);
}
void GlobalVar::jniShowFB() {
    jniShowUrl(makerAddress(kSocialPage));
}
void GlobalVar::jniShowTwitter() {
    jniShowUrl(makerAddress(kMicroblogPage));
}

void GlobalVar::jniExitApp() {
    eng::engine().sound().end();
    eng::engine().director().end();
}
