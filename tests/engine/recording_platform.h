#pragma once
// Installs a recording device standing alone for the life of the object, and no other backend:
// for the few engine checks that pixels cannot show.

#include "devkit/recording_device.h"
#include "engine/platform.h"

namespace enginetest {

class RecordingPlatform {
public:
    RecordingPlatform(int w = 1024, int h = 576) : device(w, h) {
        engine::Platform p;
        p.graphics = &device;
        engine::installPlatform(p);
    }
    ~RecordingPlatform() { engine::installPlatform({}); }
    devkit::RecordingDevice device;
};

}  // namespace enginetest
