/*
 * Stores one opaque handle and one optional callback for the whole process.
 */
#include "analytics/java_bridge.h"

#include <utility>

namespace analytics {
namespace {
void* keptVM = nullptr;
// Built on first use, so it is ready even during another file's static initialisation.
std::function<void(void*)>& watcher() {
    static std::function<void(void*)> fn;
    return fn;
}
}  // namespace

void setJavaVM(void* vm) {
    keptVM = vm;
    if (watcher()) watcher()(vm);
}

void* javaVM() { return keptVM; }

void setJavaVMWatcher(std::function<void(void*)> fn) { watcher() = std::move(fn); }

}  // namespace analytics
