#include "analytics/java_bridge.h"

namespace analytics {

engine::JavaVmSlot& javaBridge() {
    static engine::JavaVmSlot slot;
    return slot;
}

}  // namespace analytics
