#include "host/creative_wrapper_entry.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "host/creative_wrapper_listener.hpp"

namespace {
// The host may call before the engine exists or after it is gone (a late callback while the program ends).
bool engineReady(const char* entry) {
    if (eng::Engine::exists()) {
        return true;
    }
    ENG_LOG(Warning, "HOST", "%s arrived without a running engine; ignored", entry);
    return false;
}
} // namespace

extern "C" void Java_com_kelvo_wrapper_CreativeWrapper_onAppPaused(void* /*env*/, void* /*thiz*/) {
    if (engineReady("onAppPaused")) {
        CreativeWrapperListener::onAppPaused();
    }
}

extern "C" void Java_com_kelvo_wrapper_CreativeWrapper_onAppResumed(void* /*env*/, void* /*thiz*/) {
    if (engineReady("onAppResumed")) {
        CreativeWrapperListener::onAppResumed();
    }
}

extern "C" void Java_com_kelvo_wrapper_CreativeWrapper_onCopyFileToSDSuccess(void* /*env*/, void* /*thiz*/,
                                                                             const char* text) {
    if (!engineReady("onCopyFileToSDSuccess")) {
        return;
    }
    if (!text) {
        ENG_LOG(Warning, "HOST", "onCopyFileToSDSuccess without a text; showing an empty message");
    }
    CreativeWrapperListener::onCopyFileToSDSuccess(text ? text : "");
}
