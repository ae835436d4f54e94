/*
 * Builds host method signatures by joining the parameter codes in order between parentheses and
 * appending the result code, so an Int and a Boolean returning Void give "(IZ)V".
 */
#include "framework/jni_descriptor.hpp"

const char* jniTypeCode(JniType type) {
    switch (type) {
    case JniType::String:
        return "Ljava/lang/String;";
    case JniType::Int:
        return "I";
    case JniType::Boolean:
        return "Z";
    case JniType::Void:
        return "V";
    }
    // Reached only by a value outside the enumerators.
    return "V";
}

std::string jniDescriptor(std::initializer_list<JniType> parameters, JniType result) {
    std::string descriptor = "(";
    for (JniType p : parameters) {
        descriptor += jniTypeCode(p);
    }
    descriptor += ")";
    descriptor += jniTypeCode(result);
    return descriptor;
}
