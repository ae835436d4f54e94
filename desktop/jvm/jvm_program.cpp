// The desktop program inside a Java VM: the native methods of com.kelvo.desktop.TavitVeloraLauncher (run the
// program) and com.kelvo.desktop.DesktopServices (what the Java host reaches in the running app).
//
// The program runs on the thread that called run, which becomes the engine thread. Its host calls go through the
// JNI backend of the host bridge to the VM's host classes; the automation's pause and resume ask the launcher to
// call the app's entry points from a thread of its own.
#include "desktop/desktop_host.hpp"
#include "desktop/program.hpp"
#include "engine/engine.hpp"
#include "engine/engine_thread_queue.hpp"
#include "engine/log.hpp"
#include "jni/jni_host_backend.hpp"
#include "jni/jni_strings.hpp"

#include <jni.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kProgramName = "tavitvelora";

// Set while run is running; read and written on the engine thread only.
DesktopHostOptions g_options;
jclass g_launcher = nullptr;

// The services are the engine thread's: another thread (or no running app) gets a log line and nothing.
bool onEngineThread(const char* service) {
    if (eng::EngineThreadQueue::instance().isEngineThread()) {
        return true;
    }
    ENG_LOG(Error, "HOST", "DesktopServices.%s called off the engine thread or without a running app; refused",
            service);
    return false;
}

void callLauncher(const char* method) {
    JNIEnv* env = eng::jni::currentEnv();
    if (!env || !g_launcher) {
        return;
    }
    const jmethodID id = env->GetStaticMethodID(g_launcher, method, "()V");
    if (!id) {
        ENG_LOG(Error, "HOST", "the launcher has no %s: %s", method, eng::jni::takeException(env).c_str());
        return;
    }
    env->CallStaticVoidMethod(g_launcher, id);
    if (env->ExceptionCheck()) {
        ENG_LOG(Error, "HOST", "the launcher's %s threw %s", method, eng::jni::takeException(env).c_str());
    }
}

jstring javaString(JNIEnv* env, const std::string& s) {
    return eng::jni::newString(env, s);
}

} // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_com_kelvo_desktop_TavitVeloraLauncher_run(JNIEnv* env, jclass launcher, jobjectArray args) {
    std::vector<std::string> words{kProgramName};
    const jsize count = args ? env->GetArrayLength(args) : 0;
    for (jsize i = 0; i < count; ++i) {
        const auto word = static_cast<jstring>(env->GetObjectArrayElement(args, i));
        words.push_back(eng::jni::toUtf8(env, word));
        env->DeleteLocalRef(word);
    }
    std::vector<const char*> argv;
    for (const std::string& w : words) {
        argv.push_back(w.c_str());
    }
    g_launcher = static_cast<jclass>(env->NewGlobalRef(launcher));
    const ProgramHost host{
        .install =
            [](eng::Engine& engine, const CommandLine& cl) {
                g_options = DesktopHostOptions{.picturesDir = cl.pictures};
                engine.host().setBackend(eng::jni::createHostBackend());
            },
        .pause = [] { callLauncher("pauseFromHostThread"); },
        .resume = [] { callLauncher("resumeFromHostThread"); },
    };
    const int status = runProgram(int(argv.size()), argv.data(), host);
    env->DeleteGlobalRef(g_launcher);
    g_launcher = nullptr;
    return status;
}

JNIEXPORT jboolean JNICALL Java_com_kelvo_desktop_DesktopServices_openUrl(JNIEnv* env, jclass, jstring url) {
    if (!onEngineThread("openUrl")) {
        return JNI_FALSE;
    }
    return eng::engine().urls().open(eng::jni::toUtf8(env, url)) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_com_kelvo_desktop_DesktopServices_dataFolder(JNIEnv* env, jclass) {
    return onEngineThread("dataFolder") ? javaString(env, eng::engine().files().writablePath()) : nullptr;
}

JNIEXPORT jstring JNICALL Java_com_kelvo_desktop_DesktopServices_picturesFolder(JNIEnv* env, jclass) {
    return onEngineThread("picturesFolder") ? javaString(env, desktopPicturesDir(eng::engine(), g_options)) : nullptr;
}

JNIEXPORT jstring JNICALL Java_com_kelvo_desktop_DesktopServices_storePageUrl(JNIEnv* env, jclass) {
    return onEngineThread("storePageUrl")
               ? javaString(env, eng::engine().settings().getString(kStorePageUrlKey, g_options.storePageUrl))
               : nullptr;
}

JNIEXPORT jstring JNICALL Java_com_kelvo_desktop_DesktopServices_appsPageUrl(JNIEnv* env, jclass) {
    return onEngineThread("appsPageUrl")
               ? javaString(env, eng::engine().settings().getString(kAppsPageUrlKey, g_options.appsPageUrl))
               : nullptr;
}

JNIEXPORT jstring JNICALL Java_com_kelvo_desktop_DesktopServices_mailAddress(JNIEnv* env, jclass) {
    return onEngineThread("mailAddress")
               ? javaString(env, eng::engine().settings().getString(kMailAddressKey, g_options.mailAddress))
               : nullptr;
}

JNIEXPORT jdouble JNICALL Java_com_kelvo_desktop_DesktopServices_sceneTime(JNIEnv*, jclass) {
    return onEngineThread("sceneTime") ? eng::engine().director().time() : 0.0;
}

JNIEXPORT void JNICALL Java_com_kelvo_desktop_DesktopServices_fileWritten(JNIEnv* env, jclass, jstring path) {
    if (onEngineThread("fileWritten")) {
        eng::engine().recordFileWritten(eng::jni::toUtf8(env, path));
    }
}

JNIEXPORT void JNICALL Java_com_kelvo_desktop_DesktopServices_logError(JNIEnv* env, jclass, jstring message) {
    // The log takes lines from any thread.
    ENG_LOG(Error, "HOST", "%s", eng::jni::toUtf8(env, message).c_str());
}

} // extern "C"
