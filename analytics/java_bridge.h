#pragma once
// The analytics client's side of the Java bridge. On Android the native-library load hands it
// the Java virtual machine, which the client's Java half needs; elsewhere it is only kept.

#include <functional>

namespace analytics {

// Keeps the Java VM handle (opaque here, so the client does not depend on the JNI headers).
void setJavaVM(void* vm);
// The handle last given, or null.
void* javaVM();
// Called with the handle each time one is given, after it is kept (the load entry's tests
// watch the order in which the bridges receive it). Empty to stop watching.
void setJavaVMWatcher(std::function<void(void*)> watcher);

}  // namespace analytics
