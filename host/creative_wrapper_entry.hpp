// The entry points the host calls, exported with C linkage under the names its native-method lookup expects.
// `env` and `thiz` are the host's call context and are not used. `text` is a NUL-terminated UTF-8 string; a null
// one is treated as empty.
#pragma once

extern "C" void Java_com_kelvo_wrapper_CreativeWrapper_onAppPaused(void* env, void* thiz);
extern "C" void Java_com_kelvo_wrapper_CreativeWrapper_onAppResumed(void* env, void* thiz);
extern "C" void Java_com_kelvo_wrapper_CreativeWrapper_onCopyFileToSDSuccess(void* env, void* thiz, const char* text);
