// The desktop game: a window, or a headless replay of a script (see --help).

#include "app/desktop/desktop_app.h"

int main(int argc, char** argv) { return desktop::DesktopApp::run(argc, argv); }
