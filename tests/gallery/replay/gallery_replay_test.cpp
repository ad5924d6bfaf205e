// The gallery played through the binary with three saved pictures: open it from the title, drag
// the row, open the second picture, delete it; the trace and the files left tell what happened.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/sdl/sdl_platform.h"
#include "tests/e2e/game_binary.h"
#include "devkit/temp_dir.h"
#include "tests/e2e/trace_log.h"

namespace {

// A 1024 x 576 picture of one colour, written as the game writes its pictures.
void writePicture(const std::string& path, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    static auto codecs = engine::sdl::SdlPlatform::createHeadless(16, 16, false);
    engine::Image image;
    image.width = 1024;
    image.height = 576;
    image.opaque = true;
    image.pixels.resize(std::size_t(1024) * 576 * 4);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = r;
        image.pixels[i + 1] = g;
        image.pixels[i + 2] = b;
        image.pixels[i + 3] = 255;
    }
    std::vector<std::uint8_t> jpeg;
    ASSERT_TRUE(codecs->platform().images->encodeJpeg(image, 90, jpeg));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
}

TEST(GalleryReplay, DragOpenTheSecondAndDeleteIt) {
    devkit::TempDir dir;
    const std::string data = dir.file("data");
    std::filesystem::create_directories(data);
    writePicture(data + "/1.jpg", 220, 40, 40);
    writePicture(data + "/2.jpg", 40, 200, 40);
    writePicture(data + "/3.jpg", 40, 40, 220);
    std::ofstream(data + "/count.txt") << "4";

    // Three 200-point frames end left of x 974: the row cannot be dragged and settles right-aligned
    // at the first touch end, the second frame then centred at x 624.
    const std::string script =
        "frames 2\n"
        "tap 500 258\nwait 1\n"       // play
        "tap 812 288\nwait 0.7\n"     // the gallery, after its flash
        "drag 400 288 250 288 10\n"  // a drag: nothing opens
        "frames 2\n"
        "screenshot " + dir.file("row.png") + "\n"
        "tap 624 288\nframes 2\n"     // the second thumbnail: the viewer
        "screenshot " + dir.file("viewer.png") + "\n"
        "tap 970 288\nframes 2\n";    // delete: back to a fresh gallery
    const auto run = e2e::runGame({"--headless", "--script", dir.write("gallery.replay", script), "--trace",
                                   dir.file("trace.jsonl"), "--data-dir", data});
    ASSERT_EQ(run.status, 0) << run.err;
    e2e::TraceLog trace;
    ASSERT_TRUE(trace.load(dir.file("trace.jsonl")));

    std::vector<std::string> seen;
    for (const auto& event : trace.events()) {
        if (event["ev"] == "scene") seen.push_back(event["name"]);
        if (event["ev"] == "effect" && event["file"] == "click.wav") seen.push_back("click");
        if (event["ev"] == "file" && event["op"] == "remove") seen.push_back("remove " + event["name"].get<std::string>());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"HelloWorld", "click", "Cselect", "click", "Cbaocun", "click",
                                              "Cbaocunci", "click", "remove 2.jpg", "Cbaocun"}));
    EXPECT_EQ(trace.count({{"ev", "file"}, {"op", "remove"}, {"name", "2.jpg"}, {"ok", true}}), 1);

    EXPECT_TRUE(std::filesystem::exists(data + "/1.jpg"));
    EXPECT_FALSE(std::filesystem::exists(data + "/2.jpg"));
    EXPECT_TRUE(std::filesystem::exists(data + "/3.jpg"));
    std::ifstream counter(data + "/count.txt");
    std::string count;
    counter >> count;
    EXPECT_EQ(count, "4") << "a delete leaves the counter";

    // The viewer showed picture 2 (green) in its middle.
    engine::Image viewer;
    ASSERT_TRUE(e2e::loadImage(dir.file("viewer.png"), viewer));
    const std::uint8_t* middle = viewer.at(480, 576 - 288);
    EXPECT_LT(middle[0], 90);
    EXPECT_GT(middle[1], 150);
    EXPECT_LT(middle[2], 90);
}

}  // namespace
