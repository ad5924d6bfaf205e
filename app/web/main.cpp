// The game as a web page: the browser's animation frames drive the same game the desktop runs.

#include "app/web/web_app.h"

int main() { return web::WebApp::start(); }
