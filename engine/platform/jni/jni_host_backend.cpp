/*
 * Calls static Java methods from C++ in two stages: find resolves a class, method and descriptor
 * and keeps the result, then call runs it with checked arguments. find has to succeed for the same
 * three strings before call can work. Both take their JNIEnv from currentEnv, which needs the VM
 * that setJavaVM stored, so setJavaVM comes first. Classes are searched through the stored class
 * loader when there is one, else with FindClass. A Java failure goes through takeException, which
 * turns the pending exception into text and leaves the thread able to use JNI again.
 */
#include "jni/jni_host_backend.hpp"

#include "engine/log.hpp"
#include "jni/jni_strings.hpp"

#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace eng::jni {
namespace {

// Written by setJavaVM without a lock, like g_loader, so that call has to finish before other
// threads ask for an environment.
JavaVM* g_vm = nullptr;
jobject g_loader = nullptr; // global reference to the host's class loader, or nullptr (then FindClass)

// Detaches, when the thread ends, a thread that currentEnv attached: a VM waits for its attached threads.
struct AttachedThread {
    // Stays null on a thread that was already attached when currentEnv asked; such a thread is not
    // ours to detach.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) {
            vm->DetachCurrentThread();
        }
    }
};
thread_local AttachedThread t_attached;

enum class Kind { String, Int, Boolean, Void, Object };

struct Signature {
    std::vector<Kind> parameters;
    Kind result = Kind::Void;
};

// Parses the descriptors the app writes; anything else (arrays, longs, other classes as parameters) is refused.
std::optional<Signature> parseDescriptor(const std::string& d) {
    if (d.empty() || d[0] != '(') {
        return std::nullopt;
    }
    Signature sig;
    std::size_t i = 1;
    // "(Ljava/lang/String;I)V" parses like this: the 18 characters of the string code take i from
    // 1 to 19, 'I' takes it to 20, where ')' ends the loop, and "V" is left as the result.
    const std::string stringCode = "Ljava/lang/String;";
    while (i < d.size() && d[i] != ')') {
        if (d.compare(i, stringCode.size(), stringCode) == 0) {
            sig.parameters.push_back(Kind::String);
            i += stringCode.size();
        } else if (d[i] == 'I') {
            sig.parameters.push_back(Kind::Int);
            ++i;
        } else if (d[i] == 'Z') {
            sig.parameters.push_back(Kind::Boolean);
            ++i;
        } else {
            return std::nullopt;
        }
    }
    // The text ran out before a ')'.
    if (i >= d.size()) {
        return std::nullopt;
    }
    const std::string result = d.substr(i + 1);
    if (result == "V") {
        sig.result = Kind::Void;
    } else if (result == "I") {
        sig.result = Kind::Int;
    } else if (result == "Z") {
        // Only the outer 'L' and ';' are checked, since the object is dropped whatever its class.
        // A String result therefore becomes Kind::Object too, and "()" fails here because its
        // result is empty.
        sig.result = Kind::Boolean;
    } else if (result.size() > 2 && result.front() == 'L' && result.back() == ';') {
        sig.result = Kind::Object;
    } else {
        return std::nullopt;
    }
    return sig;
}

// Words for the mismatch message in call. Void and Object never occur as parameter kinds, so they
// need no text of their own.
const char* kindName(Kind k) {
    switch (k) {
    case Kind::String:
        return "a string";
    case Kind::Int:
        return "an int";
    case Kind::Boolean:
        return "a boolean";
    case Kind::Void:
    case Kind::Object:
        break;
    }
    return "?";
}

Kind kindOf(const HostArg& a) {
    if (std::holds_alternative<std::string>(a)) {
        return Kind::String;
    }
    return std::holds_alternative<int>(a) ? Kind::Int : Kind::Boolean;
}

class JniHostBackend final : public HostBackend {
public:
    ~JniHostBackend() override {
        // With no environment the references cannot be deleted, as DeleteGlobalRef is itself
        // reached through env.
        JNIEnv* env = currentEnv();
        if (!env) {
            return;
        }
        for (auto& [path, cls] : m_classes) {
            env->DeleteGlobalRef(cls);
        }
    }

    bool find(const std::string& classPath, const std::string& method, const std::string& descriptor) override {
        // The descriptor is part of the key, so overloads stay apart: "a/B" with "run" and "(I)V"
        // gives "a/B.run(I)V". call must build the key in the same way.
        const std::string key = classPath + "." + method + descriptor;
        // Only successes are stored, so a failed lookup is tried afresh the next time.
        if (m_methods.count(key)) {
            return true;
        }
        const auto sig = parseDescriptor(descriptor);
        if (!sig) {
            ENG_LOG(Error, "JNI", "descriptor %s of %s.%s is not one the bridge can call", descriptor.c_str(),
                    classPath.c_str(), method.c_str());
            return false;
        }
        JNIEnv* env = currentEnv();
        if (!env) {
            ENG_LOG(Error, "JNI", "no Java VM to call %s.%s in", classPath.c_str(), method.c_str());
            return false;
        }
        const jclass cls = classFor(env, classPath);
        if (!cls) {
            return false;
        }
        const jmethodID id = env->GetStaticMethodID(cls, method.c_str(), descriptor.c_str());
        if (!id) {
            // NoSuchMethodError (or the class's initialiser failed): the bridge logs the class, method and
            // descriptor; the exception must not stay pending.
            takeException(env);
            return false;
        }
        // The method ID is valid only while its class stays loaded, which the global reference in
        // m_classes ensures.
        m_methods[key] = {cls, id, *sig};
        return true;
    }

    std::optional<std::string> call(const std::string& classPath, const std::string& method,
                                    const std::string& descriptor, const std::vector<HostArg>& args) override {
        const auto it = m_methods.find(classPath + "." + method + descriptor);
        JNIEnv* env = currentEnv();
        if (it == m_methods.end() || !env) {
            return "the method was not looked up first";
        }
        const Method& m = it->second;
        if (args.size() != m.sig.parameters.size()) {
            return "the descriptor takes " + std::to_string(m.sig.parameters.size()) + " arguments, the call gave " +
                   std::to_string(args.size()) + "; not called";
        }
        // The VM does not check jvalue arguments against the descriptor, so a wrong kind must be
        // stopped here. For "(Ljava/lang/String;I)V" with a string and true, the second pair
        // differs: "argument 2 is a boolean, the descriptor wants an int; not called".
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (kindOf(args[i]) != m.sig.parameters[i]) {
                return "argument " + std::to_string(i + 1) + " is " + kindName(kindOf(args[i])) +
                       ", the descriptor wants " + kindName(m.sig.parameters[i]) + "; not called";
            }
        }

        std::vector<jvalue> values(args.size());
        // Local references are otherwise freed only when a native method returns to Java or the
        // thread detaches; on a long-lived native thread they would pile up with every call.
        std::vector<jobject> locals;
        auto releaseLocals = [&] {
            for (jobject o : locals) {
                env->DeleteLocalRef(o);
            }
        };
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (const auto* s = std::get_if<std::string>(&args[i])) {
                const jstring js = newString(env, *s);
                if (!js) {
                    // An OutOfMemoryError is pending here. DeleteLocalRef is among the few JNI
                    // functions allowed in that state, so the strings made so far can go before
                    // takeException clears it.
                    releaseLocals();
                    return "cannot make a Java string: " + takeException(env);
                }
                locals.push_back(js);
                values[i].l = js;
            } else if (const auto* n = std::get_if<int>(&args[i])) {
                values[i].i = jint(*n);
            } else {
                values[i].z = std::get<bool>(args[i]) ? JNI_TRUE : JNI_FALSE;
            }
        }
        switch (m.sig.result) {
        case Kind::Void:
            env->CallStaticVoidMethodA(m.cls, m.id, values.data());
            break;
        case Kind::Int:
            env->CallStaticIntMethodA(m.cls, m.id, values.data());
            break;
        case Kind::Boolean:
            env->CallStaticBooleanMethodA(m.cls, m.id, values.data());
            break;
        case Kind::Object:
        case Kind::String:
            // The object is kept only so that releaseLocals deletes its reference; int and boolean
            // results need no such care.
            if (const jobject result = env->CallStaticObjectMethodA(m.cls, m.id, values.data())) {
                locals.push_back(result);
            }
            break;
        }
        releaseLocals();
        // Has to come after every kind of call: a Java exception does not unwind C++ code, it only
        // stays pending until someone asks.
        if (env->ExceptionCheck()) {
            return "threw " + takeException(env);
        }
        return std::nullopt;
    }

private:
    struct Method {
        jclass cls = nullptr; // owned by m_classes
        jmethodID id = nullptr;
        Signature sig;
    };

    // A global reference to the class, kept; nullptr (exception cleared) when the VM has no such class.
    jclass classFor(JNIEnv* env, const std::string& classPath) {
        // A class that failed to load is not remembered, so it is searched again on the next
        // request.
        if (const auto it = m_classes.find(classPath); it != m_classes.end()) {
            return it->second;
        }
        jclass local = nullptr;
        if (g_loader) {
            // ClassLoader.loadClass wants dots where FindClass wants slashes: "a/b/C" becomes
            // "a.b.C".
            std::string dotted = classPath;
            for (char& c : dotted) {
                c = c == '/' ? '.' : c;
            }
            const jclass loaderClass = env->GetObjectClass(g_loader);
            const jmethodID loadClass =
                env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
            env->DeleteLocalRef(loaderClass);
            // If loadClass was not found or the string could not be made, local stays null and the
            // exception is cleared by the common failure path below.
            const jstring name = loadClass ? newString(env, dotted) : nullptr;
            if (name) {
                local = static_cast<jclass>(env->CallObjectMethod(g_loader, loadClass, name));
                env->DeleteLocalRef(name);
            }
        } else {
            local = env->FindClass(classPath.c_str());
        }
        if (!local || env->ExceptionCheck()) {
            takeException(env); // ClassNotFoundException; the bridge logs the call it was for
            if (local) {
                env->DeleteLocalRef(local);
            }
            return nullptr;
        }
        // The local reference is valid only on this thread and for a limited time, so what goes
        // into the map must be a global one.
        const auto global = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
        if (!global) {
            ENG_LOG(Warning, "JNI", "no room to keep class %s: %s", classPath.c_str(), takeException(env).c_str());
            return nullptr;
        }
        m_classes[classPath] = global;
        return global;
    }

    std::map<std::string, jclass> m_classes;
    std::map<std::string, Method> m_methods;
};

} // namespace

void setJavaVM(JavaVM* vm, const char* anchorClass) {
    g_vm = vm;
    JNIEnv* env = currentEnv();
    if (!env || !anchorClass) {
        return;
    }
    // FindClass called from JNI_OnLoad searches with the loader that loaded the library, which is
    // why the host's class can be found at this point.
    const jclass anchor = env->FindClass(anchorClass);
    if (!anchor) {
        ENG_LOG(Warning, "JNI", "no class %s (%s); host classes will be searched with FindClass", anchorClass,
                takeException(env).c_str());
        return;
    }
    // The anchor is itself a java.lang.Class object, so its object class is the one that has
    // getClassLoader.
    const jclass classClass = env->GetObjectClass(anchor);
    const jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    const jobject loader = getLoader ? env->CallObjectMethod(anchor, getLoader) : nullptr;
    // Drops whatever the two calls above left pending. The loader is then null and g_loader keeps
    // its former value; it is also null for a class of the bootstrap loader.
    takeException(env);
    if (loader) {
        if (g_loader) {
            env->DeleteGlobalRef(g_loader);
        }
        g_loader = env->NewGlobalRef(loader);
        env->DeleteLocalRef(loader);
    }
    env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(anchor);
}

std::unique_ptr<HostBackend> createHostBackend() {
    return std::make_unique<JniHostBackend>();
}

JavaVM* javaVM() {
    return g_vm;
}

JNIEnv* currentEnv() {
    if (!g_vm) {
        return nullptr;
    }
    JNIEnv* env = nullptr;
    const jint got = g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK) {
        return env;
    }
    if (got != JNI_EDETACHED) {
        ENG_LOG(Error, "JNI", "the Java VM gives this thread no environment (%d)", int(got));
        return nullptr;
    }
#ifdef __ANDROID__
    // Android's jni.h declares the first parameter as JNIEnv**, the desktop one as void**.
    const jint attached = g_vm->AttachCurrentThread(&env, nullptr);
#else
    const jint attached = g_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
#endif
    if (attached != JNI_OK) {
        ENG_LOG(Error, "JNI", "cannot attach this thread to the Java VM (%d)", int(attached));
        return nullptr;
    }
    // Set only after a successful attach, so the detach at thread end always matches an attach
    // made here.
    t_attached.vm = g_vm;
    return env;
}

std::string takeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) {
        return {};
    }
    const jthrowable thrown = env->ExceptionOccurred();
    // Must come before FindClass and the calls below, which are not allowed while an exception is
    // pending.
    env->ExceptionClear();
    std::string text = "an exception";
    if (thrown) {
        const jclass throwable = env->FindClass("java/lang/Throwable");
        const jmethodID toString =
            throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
        const auto described = toString ? static_cast<jstring>(env->CallObjectMethod(thrown, toString)) : nullptr;
        // Also catches a failed FindClass or GetMethodID, so nothing is pending on return and the
        // caller still gets "an exception".
        if (env->ExceptionCheck()) {
            env->ExceptionClear(); // toString itself failed: keep the plain text
        } else if (described) {
            text = toUtf8(env, described);
        }
        if (described) {
            env->DeleteLocalRef(described);
        }
        if (throwable) {
            env->DeleteLocalRef(throwable);
        }
        env->DeleteLocalRef(thrown);
    }
    return text;
}

} // namespace eng::jni
