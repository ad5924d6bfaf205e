#include "tests/store/picture_files.h"

// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <jpeglib.h>

#include "engine/render_texture.h"

namespace storetest {

store::PictureToKeep runningScene() {
    return {1024, 576, [](engine::RenderTexture& picture) { picture.drawRunningScene(); }};
}

namespace {
constexpr int kWidth = 1024;
constexpr int kHeight = 576;
}  // namespace

engine::Image solidPicture(engine::Color4B colour) {
    engine::Image image;
    image.width = kWidth;
    image.height = kHeight;
    image.opaque = true;
    image.pixels.resize(std::size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = image.at(x, y);
            p[0] = colour.r, p[1] = colour.g, p[2] = colour.b, p[3] = 255;
        }
    return image;
}

engine::Image patternPicture() {
    engine::Image image = solidPicture({0, 0, 0, 255});
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = image.at(x, y);
            // The ramps divide by the last index, so both ends are reached: red is 0 at x = 0 and
            // 255 at x = 1023.
            p[0] = std::uint8_t(x * 255 / (kWidth - 1));
            p[1] = std::uint8_t(y * 255 / (kHeight - 1));
            // Blue alternates in 64-pixel squares: 40 at (0, 0), 200 at (64, 0), 40 again at (64,
            // 64).
            p[2] = std::uint8_t(((x / 64) + (y / 64)) % 2 ? 200 : 40);
        }
    return image;
}

engine::Color4B colourOf(int n) {
    static const engine::Color4B kColours[] = {
        {230, 30, 30, 255},  {30, 200, 30, 255},  {30, 30, 230, 255},   {230, 230, 30, 255}, {30, 220, 220, 255},
        {220, 30, 220, 255}, {250, 140, 20, 255}, {120, 60, 20, 255},   {20, 90, 60, 255},   {150, 150, 250, 255},
        {250, 170, 190, 255}, {90, 20, 120, 255}, {180, 250, 120, 255}, {10, 10, 10, 255},   {245, 245, 245, 255},
        {128, 128, 20, 255}, {20, 128, 128, 255}, {128, 20, 128, 255},  {200, 90, 90, 255},  {90, 90, 200, 255}};
    // The second remainder keeps negative numbers in range: -1 gives 19, and 20 wraps round to 0.
    return kColours[(n % 20 + 20) % 20];
}

std::vector<unsigned char> manyScanJpeg(int width, int height, int scans) {
    // The most bits an 8-bit coefficient can be sent in, one scan each.
    constexpr int kMostBits = 10;
    std::vector<jpeg_scan_info> script;
    for (int c = 0; c < 3; ++c) script.push_back({1, {c, 0, 0, 0}, 0, 0, 0, 0});
    for (int c = 0; c < 3; ++c)
        for (int k = 1; k < 64; ++k) {
            // The fields after the component list are first coefficient, last coefficient,
            // previous bit position and new bit position. A previous position of 0 opens the
            // coefficient; each later scan refines it by one bit, down to position 0.
            script.push_back({1, {c, 0, 0, 0}, k, k, 0, kMostBits});
            for (int bit = kMostBits; bit > 0; --bit) script.push_back({1, {c, 0, 0, 0}, k, k, bit, bit - 1});
        }
    if (scans < 3 || scans > int(script.size())) throw std::invalid_argument("no such number of scans");
    // Cutting the tail keeps the script valid, since each coefficient's opening scan precedes its
    // refinements. With 10 scans, the three DC scans are followed by seven for coefficient 1 of
    // component 0.
    script.resize(std::size_t(scans));

    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors{};
    // The standard handler ends the process on a fatal libjpeg error, so no error return is
    // checked below.
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&jpeg, &out, &size);
    jpeg.image_width = JDIMENSION(width);
    jpeg.image_height = JDIMENSION(height);
    jpeg.input_components = 3;
    jpeg.in_color_space = JCS_RGB;
    jpeg_set_defaults(&jpeg);
    // Set after the defaults, which would reset the script. libjpeg keeps only the pointer, so the
    // vector must live until compression finishes.
    jpeg.scan_info = script.data();
    jpeg.num_scans = scans;
    jpeg_start_compress(&jpeg, TRUE);
    std::vector<JSAMPLE> row(std::size_t(width) * 3, 128);
    JSAMPROW rows[1] = {row.data()};
    while (jpeg.next_scanline < jpeg.image_height) jpeg_write_scanlines(&jpeg, rows, 1);
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    // The buffer and size are final only after finishing. Destroying the compressor leaves the
    // buffer to the caller, hence the free.
    std::vector<unsigned char> bytes(out, out + size);
    std::free(out);
    return bytes;
}

std::vector<unsigned char> jpegBytes(const engine::Image& image) {
    std::vector<std::uint8_t> bytes;
    if (!engine::platform().images || !engine::platform().images->encodeJpeg(image, 90, bytes))
        throw std::runtime_error("the engine cannot encode a JPEG");
    return {bytes.begin(), bytes.end()};
}

void writeFile(const std::string& dir, const std::string& name, const std::vector<unsigned char>& bytes) {
    // Truncating rewrites an existing file in place instead of replacing it by a new one.
    std::ofstream out(dir + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + dir + name);
}

void writeFile(const std::string& dir, const std::string& name, const std::string& text) {
    writeFile(dir, name, std::vector<unsigned char>(text.begin(), text.end()));
}

void writePicture(const std::string& dir, int n) {
    writeFile(dir, std::to_string(n) + ".jpg", jpegBytes(solidPicture(colourOf(n))));
}

std::optional<std::string> readFile(const std::string& dir, const std::string& name) {
    std::error_code error;
    // Turns away directories, which some platforms let a stream open. An empty file still yields
    // an empty string, not nullopt.
    if (!std::filesystem::is_regular_file(dir + name, error)) return std::nullopt;
    std::ifstream in(dir + name, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

engine::Image decode(const std::string& dir, const std::string& name) {
    engine::Image image;
    if (!engine::platform().images || !engine::platform().images->load(dir + name, image)) return {};
    return image;
}

bool exists(const std::string& dir, const std::string& name) {
    std::error_code error;
    return std::filesystem::exists(dir + name, error);
}

bool near(engine::Color4B a, engine::Color4B b, int tolerance) {
    // The tolerance is inclusive, and alpha is not compared.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

}  // namespace storetest
