#include "app/android/engine_java_bridge.h"

namespace enginebridge {

engine::JavaVmSlot& javaBridge() {
    static engine::JavaVmSlot slot;
    return slot;
}

}  // namespace enginebridge
