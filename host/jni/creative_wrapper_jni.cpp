// The library's face to a Java host: JNI_OnLoad and the three native methods of the host's
// com.kelvo.wrapper.CreativeWrapper class. They may be called on any thread; each copies its arguments and
// queues the work for the engine thread (host/creative_wrapper_entry.hpp). Declared in Java as
//   static native void onAppPaused();
//   static native void onAppResumed();
//   static native void onCopyFileToSDSuccess(String text);
// (instance methods work the same: the second parameter is not used).
#include "engine/log.hpp"
#include "framework/host_classes.hpp"
#include "host/creative_wrapper_entry.hpp"
#include "jni/jni_host_backend.hpp"
#include "jni/jni_strings.hpp"

#include <jni.h>

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    // The class that declares our native methods is the host's own: its class loader finds the host's classes.
    eng::jni::setJavaVM(vm, kCreativeWrapperClass);
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_com_kelvo_wrapper_CreativeWrapper_onAppPaused(JNIEnv* /*env*/, jclass /*cls*/) {
    CreativeWrapperEntry::onAppPaused();
}

JNIEXPORT void JNICALL Java_com_kelvo_wrapper_CreativeWrapper_onAppResumed(JNIEnv* /*env*/, jclass /*cls*/) {
    CreativeWrapperEntry::onAppResumed();
}

JNIEXPORT void JNICALL Java_com_kelvo_wrapper_CreativeWrapper_onCopyFileToSDSuccess(JNIEnv* env, jclass /*cls*/,
                                                                                    jstring text) {
    if (!text) {
        ENG_LOG(Warning, "HOST", "onCopyFileToSDSuccess without a text; showing an empty message");
    }
    CreativeWrapperEntry::onCopyFileToSDSuccess(eng::jni::toUtf8(env, text));
}

} // extern "C"
