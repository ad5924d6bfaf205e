/*
 * Lends tests an image codec from a headless platform shared by the whole suite, and gives each
 * test its own temporary folder. The platform is made once, then SetUp borrows the codec from it
 * before every test. The helpers encode images to bytes and write bytes to files in that folder.
 */
#pragma once
// The image codec on a headless platform, with a fresh folder for the files a test writes.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "devkit/temp_dir.h"
#include "engine/platform.h"
#include "engine/sdl/sdl_platform.h"

namespace codectest {

class CodecFixture : public ::testing::Test {
protected:
    // release() hands ownership to the raw static pointer, so TearDownTestSuite has to delete it.
    static void SetUpTestSuite() { platform_ = engine::sdl::SdlPlatform::createHeadless(8, 8, false).release(); }
    static void TearDownTestSuite() {
        delete platform_;
        platform_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(platform_, nullptr);
        codec_ = platform_->platform().images;
        temp_ = std::make_unique<devkit::TempDir>("crayonbox-codec");
        dir_ = temp_->path();
    }
    void TearDown() override { temp_.reset(); }

    // Writes the bytes as a file of the test's folder and returns its path.
    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = dir_ + "/" + name;
        // The unnamed stream closes at the end of this statement, so the file is flushed before
        // its path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    std::vector<std::uint8_t> jpegOf(const engine::Image& image, int quality) {
        std::vector<std::uint8_t> bytes;
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed encode is
        // recorded and the test goes on.
        EXPECT_TRUE(codec_->encodeJpeg(image, quality, bytes));
        return bytes;
    }
    std::vector<std::uint8_t> pngOf(const engine::Image& image) {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(codec_->encodePng(image, bytes));
        return bytes;
    }

    static inline engine::sdl::SdlPlatform* platform_ = nullptr;
    engine::ImageCodec* codec_ = nullptr;
    std::unique_ptr<devkit::TempDir> temp_;
    std::string dir_;
};

}  // namespace codectest
