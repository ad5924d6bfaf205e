#pragma once
// The engine's side of the Java bridge. On Android the engine reaches the app's Java half
// through the Java virtual machine that the native-library load hands it; on Linux the handle
// is only kept.

#include <jni.h>

#include <functional>

namespace enginebridge {

// Keeps the Java VM handle for the engine's calls into the app's Java side.
void setJavaVM(JavaVM* vm);
// The handle last given, or null.
JavaVM* javaVM();
// Called with the handle each time one is given, after it is kept (the load entry's tests
// watch the order in which the bridges receive it). Empty to stop watching.
void setJavaVMWatcher(std::function<void(JavaVM*)> watcher);

}  // namespace enginebridge
