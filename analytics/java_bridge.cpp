#include "analytics/java_bridge.h"

#include <utility>

#include "engine/java_vm_slot.h"

namespace analytics {
namespace {
engine::JavaVmSlot& slot() {
    static engine::JavaVmSlot kept;
    return kept;
}
}  // namespace

void setJavaVM(void* vm) { slot().set(vm); }

void* javaVM() { return slot().get(); }

void setJavaVMWatcher(std::function<void(void*)> watcher) { slot().setWatcher(std::move(watcher)); }

}  // namespace analytics
