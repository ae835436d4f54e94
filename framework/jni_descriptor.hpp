// Host method descriptors in the host's type-signature notation: "(" + parameter codes + ")" + return code.
#pragma once

#include <initializer_list>
#include <string>

enum class JniType { String, Int, Boolean, Void };

// "Ljava/lang/String;", "I", "Z" or "V".
const char* jniTypeCode(JniType type);
// jniDescriptor({JniType::String, JniType::String}, JniType::Void) == "(Ljava/lang/String;Ljava/lang/String;)V".
std::string jniDescriptor(std::initializer_list<JniType> parameters, JniType result);
