/*
 * Holds the installed backends and a counter, raised by each install, that tells textures of
 * earlier backends apart.
 */
#include "engine/platform.h"

namespace engine {

namespace {
Platform g_platform;
std::uint64_t g_generation = 0;
}  // namespace

void installPlatform(const Platform& platform) {
    g_platform = platform;
    ++g_generation;
}

const Platform& platform() { return g_platform; }

std::uint64_t platformGeneration() { return g_generation; }

}  // namespace engine
