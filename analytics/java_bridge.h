#pragma once
// The analytics client's side of the Java bridge. On Android the native-library load hands it
// the Java virtual machine, which the client's Java half needs; elsewhere it is only kept.

#include "engine/java_vm_slot.h"

namespace analytics {

// Where the client keeps the Java VM handle.
engine::JavaVmSlot& javaBridge();

}  // namespace analytics
