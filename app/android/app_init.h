#pragma once
// The native entry points that the Android side calls: JNI_OnLoad (declared by <jni.h>) when the
// library is loaded, and the start-up hook when the activity first asks for its graphics context.

#include <jni.h>

extern "C" {
// Writes one debug line under the tag "main", then creates the app delegate, the process's
// application object. Later calls create nothing more.
JNIEXPORT void JNICALL crayonbox_app_init(JNIEnv* env, jobject activity);
}
