// The desktop game: a window, or a headless replay of a script (see --help).

#include "app/desktop/desktop_app.h"
#include "engine/heap_memory.h"

int main(int argc, char** argv) {
    engine::HeapMemory::keepPicturesOutOfTheHeap();  // before the first picture is decoded
    return desktop::DesktopApp::run(argc, argv);
}
