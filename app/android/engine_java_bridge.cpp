#include "app/android/engine_java_bridge.h"

#include <utility>

#include "engine/java_vm_slot.h"

namespace enginebridge {
namespace {
engine::JavaVmSlot& slot() {
    static engine::JavaVmSlot kept;
    return kept;
}
}  // namespace

void setJavaVM(JavaVM* vm) { slot().set(vm); }

JavaVM* javaVM() { return static_cast<JavaVM*>(slot().get()); }

void setJavaVMWatcher(std::function<void(JavaVM*)> watcher) {
    if (!watcher) return slot().setWatcher(nullptr);
    slot().setWatcher([watcher = std::move(watcher)](void* vm) { watcher(static_cast<JavaVM*>(vm)); });
}

}  // namespace enginebridge
