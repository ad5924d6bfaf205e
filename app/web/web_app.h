#pragma once
// The web page's shell: the canvas as the device's screen, the browser's animation frames as the
// frame loop, and the writable directory in the browser's storage (IndexedDB), saved back after
// every write. The page (index.html, page.js) mounts that storage before the game starts.

namespace web {

class WebApp {
public:
    // Launches the game on the page's canvas and hands the frames to the browser; returns only
    // when the game cannot start (1, with the reason on the console and on the page).
    static int start();

    // Where the page puts the game's files: its images and sounds, and the writable directory.
    static constexpr const char* kAssetDir = "/assets/";
    static constexpr const char* kDataDir = "/data/";
};

}  // namespace web
