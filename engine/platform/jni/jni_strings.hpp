// Strings between the engine (UTF-8) and a Java VM (UTF-16).
//
// The VM's own "UTF" functions use a modified UTF-8 (NUL as two bytes, characters beyond the first plane as two
// three-byte halves), which differs from ours for exactly the characters a file name or a message may hold, so
// both directions go through UTF-16. Malformed input becomes U+FFFD, never a crash or a cut string.
#pragma once

#include <jni.h>

#include <string>

namespace eng::jni {

std::u16string utf8ToUtf16(const std::string& utf8);
std::string utf16ToUtf8(const std::u16string& utf16);

// A new local reference (the caller deletes it); nullptr only when the VM is out of memory (its exception is
// then pending).
jstring newString(JNIEnv* env, const std::string& utf8);
// "" for a null reference.
std::string toUtf8(JNIEnv* env, jstring text);

} // namespace eng::jni
