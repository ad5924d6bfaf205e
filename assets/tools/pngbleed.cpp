// Gives every fully transparent pixel of a rasterised PNG the colour of the drawing next to it.
// Usage: crayonbox_pngbleed IN.png OUT.png
// The rasteriser leaves transparent pixels black. Invisible as they are, they still count once an
// image is scaled or turned: linear filtering mixes a soft edge's colour with its neighbours', so
// the black crept into every soft edge as a dark ring (grey rings of the eraser on white paper, a
// dark fringe round every crayon stroke and coloured part). Each transparent pixel takes the mean
// colour of its nearest pixels that are drawn, found ring by ring outwards, so whatever filtering
// mixes in is the edge's own colour. Alpha is left exactly as it was. The file is written beside
// its target and renamed, so a failed run never leaves half a PNG.

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "pngbleed: %s\n", message.c_str());
    return 1;
}

// Fills the colour of alpha-0 pixels of tightly packed RGBA rows, outwards from the drawn ones:
// each pixel of the next ring takes the mean of its already coloured neighbours (of eight),
// drawn ones weighted by their alpha.
void bleed(std::vector<unsigned char>& rgba, int width, int height) {
    const auto index = [&](int x, int y) { return static_cast<size_t>(y) * width + x; };
    std::vector<unsigned char> coloured(static_cast<size_t>(width) * height, 0);
    std::vector<size_t> ring, next;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (rgba[index(x, y) * 4 + 3] != 0) coloured[index(x, y)] = 1;
    // The first ring: transparent pixels that touch a drawn one.
    const auto touchesColour = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if ((dx || dy) && nx >= 0 && ny >= 0 && nx < width && ny < height && coloured[index(nx, ny)])
                    return true;
            }
        return false;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!coloured[index(x, y)] && touchesColour(x, y)) ring.push_back(index(x, y));
    std::vector<unsigned char> queued(coloured);
    for (size_t i : ring) queued[i] = 1;
    while (!ring.empty()) {
        // Colours are worked out for the whole ring before any is marked, so the order in a ring
        // does not matter.
        std::vector<unsigned char> colours(ring.size() * 3);
        for (size_t k = 0; k < ring.size(); ++k) {
            const int x = static_cast<int>(ring[k] % width), y = static_cast<int>(ring[k] / width);
            double sum[3] = {0, 0, 0}, weight = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if ((!dx && !dy) || nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                    const size_t n = index(nx, ny);
                    if (!coloured[n]) continue;
                    const unsigned char* p = &rgba[n * 4];
                    const double w = p[3] ? p[3] / 255.0 : 1.0;
                    for (int c = 0; c < 3; ++c) sum[c] += p[c] * w;
                    weight += w;
                }
            for (int c = 0; c < 3; ++c)
                colours[k * 3 + c] = static_cast<unsigned char>(weight > 0 ? sum[c] / weight + 0.5 : 0);
        }
        next.clear();
        for (size_t k = 0; k < ring.size(); ++k) {
            for (int c = 0; c < 3; ++c) rgba[ring[k] * 4 + c] = colours[k * 3 + c];
            coloured[ring[k]] = 1;
        }
        for (size_t i : ring) {
            const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height || queued[index(nx, ny)]) continue;
                    queued[index(nx, ny)] = 1;
                    next.push_back(index(nx, ny));
                }
        }
        ring.swap(next);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: crayonbox_pngbleed IN.png OUT.png");
    SDL_Surface* loaded = IMG_Load(argv[1]);
    if (loaded == nullptr) return fail(std::string("cannot decode ") + argv[1] + ": " + IMG_GetError());
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (surface == nullptr) return fail(std::string("cannot convert ") + argv[1] + ": " + SDL_GetError());
    const int width = surface->w, height = surface->h;
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        SDL_memcpy(&rgba[static_cast<size_t>(y) * width * 4], static_cast<unsigned char*>(surface->pixels) + y * surface->pitch,
                   static_cast<size_t>(width) * 4);
    bleed(rgba, width, height);
    for (int y = 0; y < height; ++y)
        SDL_memcpy(static_cast<unsigned char*>(surface->pixels) + y * surface->pitch, &rgba[static_cast<size_t>(y) * width * 4],
                   static_cast<size_t>(width) * 4);
    const std::string temp = std::string(argv[2]) + ".tmp";
    const bool saved = IMG_SavePNG(surface, temp.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!saved) {
        std::remove(temp.c_str());
        return fail(std::string("cannot write ") + temp + ": " + IMG_GetError());
    }
    if (std::rename(temp.c_str(), argv[2]) != 0) {
        std::remove(temp.c_str());
        return fail(std::string("cannot rename ") + temp + " to " + argv[2]);
    }
    return 0;
}
