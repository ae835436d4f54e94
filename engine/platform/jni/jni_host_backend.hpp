// The host bridge over JNI: static methods of classes in the Java VM that loaded the library.
//
// Implemented:
//   [X] lookup by slash class path, method name and descriptor; classes and method IDs kept for later calls
//   [X] parameters "Ljava/lang/String;", "I", "Z"; results "V", "I", "Z" and any object (dropped)
//   [X] arguments checked against the descriptor before any call; strings converted through UTF-16
//   [X] every local reference a call makes is deleted before it returns
//   [X] a failed lookup or a thrown exception is cleared, so the next call starts clean
//   [X] classes found through the class loader of the host's own class, so threads the VM did not start (which
//       FindClass would search with the system's loader only) reach them too; such threads are attached on first
//       use and detached when they end
#pragma once

#include "engine/services.hpp"

#include <jni.h>

#include <memory>
#include <string>

namespace eng::jni {

// Remembers the VM; the library's JNI_OnLoad calls it. `anchorClass` (slash path) is the host class that declared
// the library's native methods: its class loader is kept to find the host's other classes.
void setJavaVM(JavaVM* vm, const char* anchorClass);
JavaVM* javaVM();
// The calling thread's JNIEnv, attaching the thread if the VM does not know it yet. nullptr without a VM.
JNIEnv* currentEnv();
// Clears the pending exception and returns its text ("java.lang.Foo: message"); "" when none was pending.
std::string takeException(JNIEnv* env);

// A backend for eng::HostBridge::setBackend. Use it on the engine thread only.
std::unique_ptr<HostBackend> createHostBackend();

} // namespace eng::jni
