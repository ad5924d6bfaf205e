// The game as a web page: the browser's animation frames drive the same game the desktop runs.

#include "app/web/web_app.h"
#include "engine/heap_memory.h"

int main() {
    engine::HeapMemory::keepPicturesOutOfTheHeap();  // before the first picture is decoded
    return web::WebApp::start();
}
