// Turns one rasterised PNG into the JPEG file that the game loads.
// Usage: crayonbox_png2jpg IN.png OUT.jpg [QUALITY]
// The PNG is decoded with SDL2_image, flattened onto white (a JPEG has no
// alpha), and encoded with libjpeg-turbo at full chroma so the thick outlines
// keep their edges. The file is written beside its target and renamed, so a
// failed run never leaves half a JPEG that a later build would take as done.

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>
#include <turbojpeg.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "png2jpg: %s\n", message.c_str());
    return 1;
}

// Decodes the PNG into tightly packed RGB rows, compositing over white.
bool decodeToRgb(const char* path, std::vector<unsigned char>& rgb, int& width, int& height,
                 std::string& error) {
    SDL_Surface* loaded = IMG_Load(path);
    if (loaded == nullptr) {
        error = std::string("cannot decode ") + path + ": " + IMG_GetError();
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        error = std::string("cannot convert ") + path + ": " + SDL_GetError();
        return false;
    }
    width = rgba->w;
    height = rgba->h;
    rgb.resize(static_cast<size_t>(width) * height * 3);
    const auto* pixels = static_cast<const unsigned char*>(rgba->pixels);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = pixels + static_cast<size_t>(y) * rgba->pitch;
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = row + x * 4;
            const int alpha = p[3];
            for (int c = 0; c < 3; ++c) {
                rgb[(static_cast<size_t>(y) * width + x) * 3 + c] =
                    static_cast<unsigned char>((p[c] * alpha + 255 * (255 - alpha) + 127) / 255);
            }
        }
    }
    SDL_FreeSurface(rgba);
    return true;
}

bool writeWhole(const std::string& path, const unsigned char* data, unsigned long size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(data, 1, size, file) == size;
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        return fail("usage: crayonbox_png2jpg IN.png OUT.jpg [QUALITY]");
    }
    const int quality = argc == 4 ? std::atoi(argv[3]) : 92;
    if (quality < 1 || quality > 100) {
        return fail("quality must be 1 to 100");
    }

    std::vector<unsigned char> rgb;
    int width = 0;
    int height = 0;
    std::string error;
    if (!decodeToRgb(argv[1], rgb, width, height, error)) {
        return fail(error);
    }

    tjhandle encoder = tjInitCompress();
    if (encoder == nullptr) {
        return fail("cannot start the JPEG encoder");
    }
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    const int status = tjCompress2(encoder, rgb.data(), width, 0, height, TJPF_RGB, &jpeg,
                                   &jpegSize, TJSAMP_444, quality, TJFLAG_ACCURATEDCT);
    if (status != 0) {
        const std::string reason = tjGetErrorStr2(encoder);
        tjDestroy(encoder);
        tjFree(jpeg);
        return fail("cannot encode " + std::string(argv[1]) + ": " + reason);
    }
    tjDestroy(encoder);

    const std::string target = argv[2];
    const std::string temporary = target + ".part";
    const bool ok = writeWhole(temporary, jpeg, jpegSize);
    tjFree(jpeg);
    if (!ok) {
        std::remove(temporary.c_str());
        return fail("cannot write " + temporary);
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return fail("cannot rename " + temporary + " to " + target);
    }
    return 0;
}
