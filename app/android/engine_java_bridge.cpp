/*
 * Keeps a Java VM pointer of its own, separate from the analytics client's, and one optional
 * callback.
 */
#include "app/android/engine_java_bridge.h"

#include <utility>

namespace enginebridge {
namespace {
JavaVM* keptVM = nullptr;
std::function<void(JavaVM*)>& watcher() {
    static std::function<void(JavaVM*)> fn;
    return fn;
}
}  // namespace

void setJavaVM(JavaVM* vm) {
    keptVM = vm;
    // Calling an empty std::function throws, so it is tested first.
    if (watcher()) watcher()(vm);
}

JavaVM* javaVM() { return keptVM; }

void setJavaVMWatcher(std::function<void(JavaVM*)> fn) { watcher() = std::move(fn); }

}  // namespace enginebridge
