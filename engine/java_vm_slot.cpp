#include "engine/java_vm_slot.h"

#include <utility>

namespace engine {

void JavaVmSlot::set(void* vm) {
    vm_ = vm;
    if (watcher_) watcher_(vm);
}

void JavaVmSlot::setWatcher(std::function<void(void*)> watcher) { watcher_ = std::move(watcher); }

}  // namespace engine
