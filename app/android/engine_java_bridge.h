#pragma once
// The engine's side of the Java bridge. On Android the engine reaches the app's Java half
// through the Java virtual machine that the native-library load hands it; on Linux the handle
// is only kept.

#include "engine/java_vm_slot.h"

namespace enginebridge {

// Where the engine keeps the Java VM handle for its calls into the app's Java side.
engine::JavaVmSlot& javaBridge();

}  // namespace enginebridge
