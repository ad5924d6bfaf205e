#include <jni.h>

#include "analytics/java_bridge.h"
#include "app/android/app_init.h"
#include "app/android/engine_java_bridge.h"
#include "app/android/platform_log.h"
#include "app/app_delegate.h"
#include "app/game_settings.h"
#include "engine/engine_context.h"
#include "engine/heap_memory.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    // The engine first: the analytics client's Java half is reached through the app's side.
    enginebridge::javaBridge().set(vm);
    analytics::javaBridge().set(vm);
    return JNI_VERSION_1_4;
}

extern "C" JNIEXPORT void JNICALL crayonbox_app_init(JNIEnv*, jobject) {
    platformlog::debug("main", "crayonbox_app_init");
    // The one application object of the process; it registers itself with the engine and is never destroyed.
    static AppDelegate* delegate = nullptr;
    if (!delegate) {
        engine::HeapMemory::keepPicturesOutOfTheHeap();  // before the first picture is decoded
        // The engine's services, for the life of the process: the system ends it, nothing shuts them down.
        engine::EngineContext::setup(gameSettings());
        delegate = new AppDelegate();
    }
}
