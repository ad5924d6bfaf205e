#pragma once
// Where one side of the app keeps the Java virtual machine that the native-library load hands
// it (on Android, to reach the app's Java half; elsewhere it is only kept). Opaque here, so that
// nothing that keeps it needs the JNI headers.

#include <functional>

namespace engine {

class JavaVmSlot {
public:
    // Keeps the handle, then tells the watcher.
    void set(void* vm);
    // The handle last given, or null.
    void* get() const { return vm_; }
    // Called with the handle each time one is given, after it is kept (the load entry's tests
    // watch the order in which the bridges receive it). Empty to stop watching.
    void setWatcher(std::function<void(void*)> watcher);

private:
    void* vm_ = nullptr;
    std::function<void(void*)> watcher_;
};

}  // namespace engine
