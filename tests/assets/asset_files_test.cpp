// Checks the built art and sound against what the game expects of them: every
// named file exists, decodes through the same SDL2_image and SDL2_mixer calls
// the game uses, has the size its screen layout was made for, and the
// details that a child would notice are right (the crayons are exactly their
// brush colour, pushed buttons look pushed, the music loops without a click).
// An image that carries words exists once in each language's folder, under
// the name the scenes ask for; every other file exists once, in the common one.
// Every image also has its twin at twice the size in the folder "2x" beside
// it: the same drawing, finished the same way.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#ifndef CRAYONBOX_ASSET_DIR
#error "CRAYONBOX_ASSET_DIR must name the folder of the built assets"
#endif

namespace {

enum class Kind { Image, Picture, Effect, Music };

// One named file. Width and height 0: the layout sets no size (the colouring
// pictures, whose sizes come from their drawings).
struct NamedAsset {
    const char* name;
    Kind kind;
    int width;
    int height;
};

constexpr int kScreenW = 1024;
constexpr int kScreenH = 576;

// Every file the game loads by name.
const NamedAsset kAssets[] = {
    // Title
    {"mainbg.png", Kind::Image, kScreenW, kScreenH}, {"laba.png", Kind::Image, 90, 90},
    {"music_off.png", Kind::Image, 36, 36}, {"help.png", Kind::Image, 90, 90},
    {"play.png", Kind::Image, 240, 110}, {"xiong.png", Kind::Image, 220, 300},
    {"tuyabgmusic.wav", Kind::Music, 0, 0}, {"click.wav", Kind::Effect, 0, 0},
    {"zhaoxiang.mp3", Kind::Effect, 0, 0},
    // Mode selection and everywhere
    {"selectbg.jpg", Kind::Image, kScreenW, kScreenH}, {"tuya.png", Kind::Image, 250, 320},
    {"tianse.png", Kind::Image, 250, 320}, {"baocun.png", Kind::Image, 250, 320},
    {"clicktong.png", Kind::Image, 250, 320}, {"return.png", Kind::Image, 80, 80},
    {"unreturn.png", Kind::Image, 80, 80},
    // Help
    {"help_1.png", Kind::Image, kScreenW, kScreenH}, {"help_2.png", Kind::Image, kScreenW, kScreenH},
    {"help_3.png", Kind::Image, kScreenW, kScreenH}, {"help_mie.png", Kind::Image, 24, 24},
    {"help_liang.png", Kind::Image, 24, 24}, {"help_cancle.png", Kind::Image, 56, 56},
    {"help_canclebg.png", Kind::Image, 96, 96},
    // Gallery and viewer
    {"baocunbg.jpg", Kind::Image, kScreenW, kScreenH}, {"baocuncibg.jpg", Kind::Image, kScreenW, kScreenH},
    {"jietubg.png", Kind::Image, 200, 196}, {"baocuntishi.png", Kind::Image, 520, 200},
    {"qingkong.png", Kind::Image, 90, 80}, {"unqingkong.png", Kind::Image, 90, 80},
    // Doodle
    {"tuyabg1.jpg", Kind::Image, kScreenW, kScreenH}, {"tuyabg2.jpg", Kind::Image, kScreenW, kScreenH},
    {"tuyabg3.jpg", Kind::Image, kScreenW, kScreenH}, {"tuyabg4.jpg", Kind::Image, kScreenW, kScreenH},
    {"mantishi.png", Kind::Image, 312, 84},
    {"zhi.png", Kind::Image, 880, 440}, {"xiangpidian.png", Kind::Image, 40, 40},
    {"huabibg.png", Kind::Image, 780, 100}, {"zhizhen.png", Kind::Image, 40, 240},
    {"bianniu.png", Kind::Image, 64, 40}, {"unbianniu.png", Kind::Image, 64, 40},
    {"baocunanniu.png", Kind::Image, 90, 80}, {"unbaocunanniu.png", Kind::Image, 90, 80},
    {"huanbg.png", Kind::Image, 80, 80}, {"unhuanbg.png", Kind::Image, 80, 80},
    {"beijingkuang.png", Kind::Image, 400, 90}, {"beijingtiao.png", Kind::Image, 380, 70},
    {"tuyabeijing1.png", Kind::Image, 86, 56}, {"tuyabeijing2.png", Kind::Image, 86, 56},
    {"tuyabeijing3.png", Kind::Image, 86, 56}, {"tuyabeijing4.png", Kind::Image, 86, 56},
    // Palette
    {"heitu.png", Kind::Image, 76, 86}, {"heiao.png", Kind::Image, 76, 86},
    {"hongtu.png", Kind::Image, 76, 86}, {"hongao.png", Kind::Image, 76, 86},
    {"chengtu.png", Kind::Image, 76, 86}, {"chengao.png", Kind::Image, 76, 86},
    {"lvtu.png", Kind::Image, 76, 86}, {"lvao.png", Kind::Image, 76, 86},
    {"huangtu.png", Kind::Image, 76, 86}, {"huangao.png", Kind::Image, 76, 86},
    {"lantu.png", Kind::Image, 76, 86}, {"lanao.png", Kind::Image, 76, 86},
    {"zitu.png", Kind::Image, 76, 86}, {"ziao.png", Kind::Image, 76, 86},
    {"xiangpi.png", Kind::Image, 76, 86}, {"unxiangpi.png", Kind::Image, 76, 86},
    // Colouring
    {"tiansebg.jpg", Kind::Image, kScreenW, kScreenH}, {"tiansedongwu.png", Kind::Image, 260, 340},
    {"tiansehaiyang.png", Kind::Image, 260, 340}, {"tiansezhiwu.png", Kind::Image, 260, 340},
    {"dongwubg.jpg", Kind::Image, kScreenW, kScreenH}, {"zhiwubg.jpg", Kind::Image, kScreenW, kScreenH},
    {"dongwujuang.png", Kind::Image, 440, 420},
    // The fifteen colouring pictures: outlines ("...kuang.png") and their regions
    {"niukuang.png", Kind::Picture, 0, 0}, {"niuertou.png", Kind::Picture, 0, 0},
    {"niuyouer.png", Kind::Picture, 0, 0}, {"niuzuoer.png", Kind::Picture, 0, 0},
    {"niulian.png", Kind::Picture, 0, 0}, {"niutui.png", Kind::Picture, 0, 0},
    {"niuyoujiao.png", Kind::Picture, 0, 0}, {"niuzuojiao.png", Kind::Picture, 0, 0},
    {"shizikuang.png", Kind::Picture, 0, 0}, {"shizibizi.png", Kind::Picture, 0, 0},
    {"shizitui.png", Kind::Picture, 0, 0}, {"shizilian.png", Kind::Picture, 0, 0},
    {"shizihuzi.png", Kind::Picture, 0, 0}, {"shizimao1.png", Kind::Picture, 0, 0},
    {"shizimao2.png", Kind::Picture, 0, 0}, {"shiziweiba.png", Kind::Picture, 0, 0},
    {"shizimao7.png", Kind::Picture, 0, 0}, {"shizimao6.png", Kind::Picture, 0, 0},
    {"shizimao5.png", Kind::Picture, 0, 0}, {"shizimao4.png", Kind::Picture, 0, 0},
    {"shizimao3.png", Kind::Picture, 0, 0}, {"zhukuang.png", Kind::Picture, 0, 0},
    {"zhulian.png", Kind::Picture, 0, 0}, {"zhuyouer.png", Kind::Picture, 0, 0},
    {"zhuzuoer.png", Kind::Picture, 0, 0}, {"zhutui.png", Kind::Picture, 0, 0},
    {"zhubizi.png", Kind::Picture, 0, 0}, {"zhuhudiejie.png", Kind::Picture, 0, 0},
    {"laoshukuang.png", Kind::Picture, 0, 0}, {"laoshuyouer.png", Kind::Picture, 0, 0},
    {"laoshuxiaoyouer.png", Kind::Picture, 0, 0}, {"laoshuzuoer.png", Kind::Picture, 0, 0},
    {"laoshuxiaozuoer.png", Kind::Picture, 0, 0}, {"laoshulian.png", Kind::Picture, 0, 0},
    {"laoshushen.png", Kind::Picture, 0, 0}, {"tuzikuang.png", Kind::Picture, 0, 0},
    {"tuzibizi.png", Kind::Picture, 0, 0}, {"tuzizui.png", Kind::Picture, 0, 0},
    {"tuziyouer.png", Kind::Picture, 0, 0}, {"tuzizuoer.png", Kind::Picture, 0, 0},
    {"tuzishen.png", Kind::Picture, 0, 0}, {"tuzilian.png", Kind::Picture, 0, 0},
    {"baicaikuang.png", Kind::Picture, 0, 0}, {"baicaibang1.png", Kind::Picture, 0, 0},
    {"baicaibang2.png", Kind::Picture, 0, 0}, {"baicaibang3.png", Kind::Picture, 0, 0},
    {"baicaiye1.png", Kind::Picture, 0, 0}, {"baicaiye2.png", Kind::Picture, 0, 0},
    {"baicaiye3.png", Kind::Picture, 0, 0}, {"luobokuang.png", Kind::Picture, 0, 0},
    {"luobotou.png", Kind::Picture, 0, 0}, {"luoboyezuo.png", Kind::Picture, 0, 0},
    {"luoboyezhong.png", Kind::Picture, 0, 0}, {"luoboyeyou.png", Kind::Picture, 0, 0},
    {"nanguakuang.png", Kind::Picture, 0, 0}, {"nanguazuozuo.png", Kind::Picture, 0, 0},
    {"nanguazuo.png", Kind::Picture, 0, 0}, {"nanguayouyou.png", Kind::Picture, 0, 0},
    {"nanguayou.png", Kind::Picture, 0, 0}, {"nanguazhong.png", Kind::Picture, 0, 0},
    {"nanguaba.png", Kind::Picture, 0, 0}, {"songshukuang.png", Kind::Picture, 0, 0},
    {"songshushang.png", Kind::Picture, 0, 0}, {"songshuzhong.png", Kind::Picture, 0, 0},
    {"songshuxia.png", Kind::Picture, 0, 0}, {"songshugen.png", Kind::Picture, 0, 0},
    {"guoshukuang.png", Kind::Picture, 0, 0}, {"guoshutou.png", Kind::Picture, 0, 0},
    {"guoshugan.png", Kind::Picture, 0, 0}, {"ye1.png", Kind::Picture, 0, 0},
    {"ye2.png", Kind::Picture, 0, 0}, {"ye3.png", Kind::Picture, 0, 0},
    {"ye4.png", Kind::Picture, 0, 0}, {"ye5.png", Kind::Picture, 0, 0},
    {"shayukuang.png", Kind::Picture, 0, 0}, {"shayutou.png", Kind::Picture, 0, 0},
    {"shayushen.png", Kind::Picture, 0, 0}, {"shayuwei.png", Kind::Picture, 0, 0},
    {"shayuzui.png", Kind::Picture, 0, 0}, {"jingyukuang.png", Kind::Picture, 0, 0},
    {"jingyuduzi.png", Kind::Picture, 0, 0}, {"jingyushen.png", Kind::Picture, 0, 0},
    {"jingyugaizi.png", Kind::Picture, 0, 0}, {"jingyushuiyou.png", Kind::Picture, 0, 0},
    {"jingyuzuoshui.png", Kind::Picture, 0, 0}, {"haixingkuang.png", Kind::Picture, 0, 0},
    {"haixingshen.png", Kind::Picture, 0, 0}, {"haixingdian.png", Kind::Picture, 0, 0},
    {"haixingxiao.png", Kind::Picture, 0, 0}, {"haibeikuang.png", Kind::Picture, 0, 0},
    {"haibeishen.png", Kind::Picture, 0, 0}, {"haibeizuoyan.png", Kind::Picture, 0, 0},
    {"haibeiyouyan.png", Kind::Picture, 0, 0}, {"haibeitou.png", Kind::Picture, 0, 0},
    {"haibei1.png", Kind::Picture, 0, 0}, {"haibei2.png", Kind::Picture, 0, 0},
    {"haibei3.png", Kind::Picture, 0, 0}, {"haibei4.png", Kind::Picture, 0, 0},
    {"wuguikuang.png", Kind::Picture, 0, 0}, {"wuguidake.png", Kind::Picture, 0, 0},
    {"wuguizuoke.png", Kind::Picture, 0, 0}, {"wuguiyouke.png", Kind::Picture, 0, 0},
    {"wuguizhongke.png", Kind::Picture, 0, 0}, {"wuguiyan.png", Kind::Picture, 0, 0},
    {"wuguixiaba.png", Kind::Picture, 0, 0}, {"wuguinaomen.png", Kind::Picture, 0, 0},
};

// The languages of the words on screen, the game's own first, and the images that carry words.
const char* const kLanguages[] = {"zh", "en"};
const char* const kWorded[] = {
    "mainbg.png", "tuya.png",     "tianse.png",      "baocun.png",       "help_1.png",       "help_2.png",
    "help_3.png", "baocunbg.jpg", "baocuntishi.png", "tiansedongwu.png", "tiansehaiyang.png", "tiansezhiwu.png",
};

bool carriesWords(const std::string& name) {
    return std::find(std::begin(kWorded), std::end(kWorded), name) != std::end(kWorded);
}

// One built file: an asset, in one language's folder when it carries words.
struct BuiltFile {
    NamedAsset asset;
    std::string file;  // under the asset folder
};

std::vector<BuiltFile> everyBuiltFile() {
    std::vector<BuiltFile> files;
    for (const NamedAsset& asset : kAssets) {
        if (!carriesWords(asset.name)) {
            files.push_back({asset, asset.name});
            continue;
        }
        for (const char* language : kLanguages) files.push_back({asset, std::string(language) + "/" + asset.name});
    }
    return files;
}

// Names the file in test output instead of dumping its bytes.
void PrintTo(const BuiltFile& built, std::ostream* os) { *os << built.file; }

bool exists(const std::string& file) {
    return std::ifstream(std::string(CRAYONBOX_ASSET_DIR) + "/" + file).good();
}

// The file the game loads for a name in its own language: the language's folder first.
std::string assetPath(const std::string& name) {
    const std::string localised = std::string(kLanguages[0]) + "/" + name;
    return std::string(CRAYONBOX_ASSET_DIR) + "/" + (exists(localised) ? localised : name);
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Loads an image the way the game does and converts it to RGBA bytes, so
// pixels can be read without caring about the file's own format.
Surface loadRgba(const std::string& name) {
    Surface loaded(IMG_Load(assetPath(name).c_str()));
    if (!loaded) {
        return nullptr;
    }
    return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

struct Rgba {
    int r, g, b, a;
};

Rgba pixelAt(const SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool withinTolerance(int actual, int expected) { return std::abs(actual - expected) <= expected * 15 / 100; }

std::string testName(const testing::TestParamInfo<BuiltFile>& info) {
    std::string name = info.param.file;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

// The audio device is opened once, on the dummy driver, as the game does on
// a machine without sound.
class AudioEnvironment : public testing::Environment {
public:
    void SetUp() override {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    }
    void TearDown() override {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
};
const auto* const kAudio = testing::AddGlobalTestEnvironment(new AudioEnvironment);

// Length of a decoded effect in milliseconds, at the mixer's output format.
double chunkMilliseconds(const Mix_Chunk* chunk) {
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    const int bytesPerFrame = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
    return 1000.0 * chunk->alen / (frequency * bytesPerFrame);
}

class EveryAsset : public testing::TestWithParam<BuiltFile> {};

TEST_P(EveryAsset, IsBuiltAndOpensThroughTheGamesLoader) {
    const NamedAsset& asset = GetParam().asset;
    const std::string path = std::string(CRAYONBOX_ASSET_DIR) + "/" + GetParam().file;
    const std::vector<std::uint8_t> bytes = readFile(path);
    ASSERT_FALSE(bytes.empty()) << GetParam().file << " is missing or empty in " << CRAYONBOX_ASSET_DIR;
    const std::string name = GetParam().file;
    const std::string extension = name.substr(name.rfind('.'));

    // The name's extension tells the truth about the format.
    if (extension == ".png") {
        const std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        ASSERT_TRUE(bytes.size() > 8 && std::equal(std::begin(png), std::end(png), bytes.begin())) << name;
    } else if (extension == ".jpg") {
        ASSERT_TRUE(bytes.size() > 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) << name;
    } else if (extension == ".wav") {
        ASSERT_TRUE(bytes.size() > 44 && std::equal(bytes.begin(), bytes.begin() + 4, "RIFF") &&
                    std::equal(bytes.begin() + 8, bytes.begin() + 12, "WAVE"))
            << name;
    } else if (extension == ".mp3") {
        const bool id3 = std::equal(bytes.begin(), bytes.begin() + 3, "ID3");
        const bool frameSync = bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0;
        ASSERT_TRUE(id3 || frameSync) << name << " is not an MP3 stream";
    }

    switch (asset.kind) {
    case Kind::Image:
    case Kind::Picture: {
        Surface image = loadRgba(GetParam().file);
        ASSERT_TRUE(image) << name << ": " << IMG_GetError();
        EXPECT_GT(image->w, 0);
        EXPECT_GT(image->h, 0);
        if (asset.width > 0) {
            EXPECT_TRUE(withinTolerance(image->w, asset.width))
                << name << " is " << image->w << " wide, the layout wants about " << asset.width;
            EXPECT_TRUE(withinTolerance(image->h, asset.height))
                << name << " is " << image->h << " high, the layout wants about " << asset.height;
        }
        break;
    }
    case Kind::Effect: {
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        ASSERT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
        EXPECT_GT(chunk->alen, 0u);
        Mix_FreeChunk(chunk);
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        ASSERT_NE(music, nullptr) << name << ": " << Mix_GetError();
        Mix_FreeMusic(music);
        break;
    }
    case Kind::Music: {
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        ASSERT_NE(music, nullptr) << name << ": " << Mix_GetError();
        EXPECT_EQ(Mix_PlayMusic(music, -1), 0) << Mix_GetError();
        Mix_HaltMusic();
        Mix_FreeMusic(music);
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(Named, EveryAsset, testing::ValuesIn(everyBuiltFile()), testName);

// A parent who reads one language and a child who reads the other see the same picture at the
// same place: each image with words exists in every language at the same size and differs only
// where it says something; it is not in the common folder, and no image without words is in a
// language's folder.
TEST(Languages, EveryImageWithWordsExistsInEachAtTheSameSize) {
    for (const char* name : kWorded) {
        ASSERT_TRUE(std::any_of(std::begin(kAssets), std::end(kAssets),
                                [&](const NamedAsset& a) { return std::string(a.name) == name; }))
            << name << " is not an image the game loads";
        EXPECT_FALSE(exists(name)) << name << " is also in the common folder";
        Surface first = loadRgba(std::string(kLanguages[0]) + "/" + name);
        ASSERT_TRUE(first) << kLanguages[0] << "/" << name;
        for (const char* language : kLanguages) {
            const std::string file = std::string(language) + "/" + name;
            Surface image = loadRgba(file);
            ASSERT_TRUE(image) << file;
            EXPECT_EQ(image->w, first->w) << file;
            EXPECT_EQ(image->h, first->h) << file;
            if (image->w != first->w || image->h != first->h || std::string(language) == kLanguages[0]) continue;
            // The words differ; most of the picture does not.
            long differing = 0;
            for (int y = 0; y < image->h; ++y)
                for (int x = 0; x < image->w; ++x) {
                    const Rgba a = pixelAt(image.get(), x, y), b = pixelAt(first.get(), x, y);
                    differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a) > 24;
                }
            EXPECT_GT(differing, 100) << file << " says the same as " << kLanguages[0] << "/" << name;
            EXPECT_LT(differing, long(image->w) * image->h / 3) << file << " is another picture, not other words";
        }
    }
    for (const NamedAsset& asset : kAssets) {
        if (carriesWords(asset.name)) continue;
        for (const char* language : kLanguages)
            EXPECT_FALSE(exists(std::string(language) + "/" + asset.name)) << asset.name << " has no words";
    }
}

TEST(AssetTable, NamesEveryFileOnce) {
    std::vector<std::string> names;
    for (const NamedAsset& asset : kAssets) {
        names.emplace_back(asset.name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "a name is listed twice";
    EXPECT_EQ(names.size(), 179u);
}

// Every image drawn from SVG has a twin at twice the width and height, for a large screen to scale
// down from: the same name in the folder "2x" beside the image's own (2x/zhi.png, en/2x/tuya.png).
std::string twinOf(const std::string& file) {
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? "2x/" + file : file.substr(0, slash + 1) + "2x/" + file.substr(slash + 1);
}

std::vector<BuiltFile> everyBuiltImage() {
    std::vector<BuiltFile> images;
    for (const BuiltFile& built : everyBuiltFile())
        if (built.asset.kind == Kind::Image || built.asset.kind == Kind::Picture) images.push_back(built);
    return images;
}

// How far a twin, shrunk by two, is from an image of half its size: each 2x2 block averaged per
// channel, as a linear filter scaling the twin down mixes it, and shown (the colour times alpha)
// as the screen shows it, against the image shown at its own size. Over the pixels either shows
// (alpha not 0): the mean difference of each channel over the whole image; and the largest mean
// difference of all four over a block of 16x16 pixels, as other words on the same card hardly
// move the whole image's mean.
struct Likeness {
    double channel[4] = {0, 0, 0, 0};  // R, G, B (shown) and A
    double worstBlock = 0;
};

constexpr int kLikenessBlock = 16;

Likeness likeness(const SDL_Surface* twin, const SDL_Surface* image) {
    Likeness l;
    const int blocksAcross = (image->w + kLikenessBlock - 1) / kLikenessBlock;
    const int blocksDown = (image->h + kLikenessBlock - 1) / kLikenessBlock;
    std::vector<double> blockSum(static_cast<size_t>(blocksAcross) * blocksDown, 0);
    std::vector<long> blockPixels(blockSum.size(), 0);
    long shown = 0;
    for (int y = 0; y < image->h; ++y) {
        for (int x = 0; x < image->w; ++x) {
            double shrunk[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const Rgba p = pixelAt(twin, 2 * x + dx, 2 * y + dy);
                    const int c[4] = {p.r, p.g, p.b, p.a};
                    for (int k = 0; k < 4; ++k) shrunk[k] += c[k] / 4.0;
                }
            for (int k = 0; k < 3; ++k) shrunk[k] *= shrunk[3] / 255;
            const Rgba q = pixelAt(image, x, y);
            const double own[4] = {q.r * q.a / 255.0, q.g * q.a / 255.0, q.b * q.a / 255.0, double(q.a)};
            const size_t block = static_cast<size_t>(y / kLikenessBlock) * blocksAcross + x / kLikenessBlock;
            ++blockPixels[block];
            if (shrunk[3] == 0 && q.a == 0) continue;
            ++shown;
            for (int k = 0; k < 4; ++k) {
                const double d = std::abs(shrunk[k] - own[k]);
                l.channel[k] += d;
                blockSum[block] += d / 4;
            }
        }
    }
    for (double& d : l.channel) d = shown ? d / shown : 0;
    for (size_t b = 0; b < blockSum.size(); ++b) l.worstBlock = std::max(l.worstBlock, blockSum[b] / blockPixels[b]);
    return l;
}

// The colour bleed's mark: each fully transparent pixel beside the drawing (one of its eight
// neighbours shown) has the colour of the shown neighbours, their mean weighted by alpha, where a
// rasteriser leaves it black. Gives the mean difference per channel over those pixels.
double unbledEdge(const SDL_Surface* s) {
    double sum = 0;
    long pixels = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const Rgba p = pixelAt(s, x, y);
            if (p.a != 0) continue;
            double mean[3] = {0, 0, 0}, weight = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= s->w || ny >= s->h) continue;
                    const Rgba n = pixelAt(s, nx, ny);
                    mean[0] += n.r * n.a;
                    mean[1] += n.g * n.a;
                    mean[2] += n.b * n.a;
                    weight += n.a;
                }
            if (weight == 0) continue;
            sum += (std::abs(p.r - mean[0] / weight) + std::abs(p.g - mean[1] / weight) +
                    std::abs(p.b - mean[2] / weight)) /
                   3;
            ++pixels;
        }
    return pixels ? sum / pixels : 0;
}

// What a twin of the same drawing differs by at most. The finer rasteriser places edges a little
// differently, the sources' noise filters work at the finer grain and a ".jpg" has the encoder's
// blocks: the detailed backgrounds come to 3.6 steps per channel on average, no image to more
// than 7 in a block. A pushed button, another crayon, the lit dot or other words come to 24 or
// more in a block.
constexpr double kTwinMeanDifference = 5;
constexpr double kTwinBlockDifference = 12;

bool sameDrawing(const Likeness& l) {
    return std::all_of(std::begin(l.channel), std::end(l.channel), [](double d) { return d < kTwinMeanDifference; }) &&
           l.worstBlock < kTwinBlockDifference;
}

class EveryTwin : public testing::TestWithParam<BuiltFile> {};

TEST_P(EveryTwin, IsTheSameDrawingAtTwiceTheSize) {
    const std::string file = GetParam().file;
    const std::string twinFile = twinOf(file);
    const std::vector<std::uint8_t> bytes = readFile(std::string(CRAYONBOX_ASSET_DIR) + "/" + twinFile);
    ASSERT_FALSE(bytes.empty()) << file << " has no twin " << twinFile;
    // The same finishing: a ".jpg" is JPEG, a ".png" is PNG.
    if (file.ends_with(".jpg")) {
        ASSERT_TRUE(bytes.size() > 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) << twinFile;
    } else {
        const std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        ASSERT_TRUE(bytes.size() > 8 && std::equal(std::begin(png), std::end(png), bytes.begin())) << twinFile;
    }
    Surface image = loadRgba(file);
    Surface twin = loadRgba(twinFile);
    ASSERT_TRUE(image && twin) << twinFile << ": " << IMG_GetError();
    ASSERT_EQ(twin->w, 2 * image->w) << twinFile << " against " << file << " (" << image->w << "x" << image->h << ")";
    ASSERT_EQ(twin->h, 2 * image->h) << twinFile << " against " << file << " (" << image->w << "x" << image->h << ")";
    const Likeness l = likeness(twin.get(), image.get());
    for (int k = 0; k < 4; ++k)
        EXPECT_LT(l.channel[k], kTwinMeanDifference)
            << twinFile << ", shrunk, differs from " << file << " by " << l.channel[k] << " on average in "
            << "RGBA"[k];
    EXPECT_LT(l.worstBlock, kTwinBlockDifference)
        << twinFile << ", shrunk, differs from " << file << " by " << l.worstBlock << " in a block of "
        << kLikenessBlock << "x" << kLikenessBlock;
    // Bled like the image (0.2 at most; 42 and more without), so that a large screen's filtering
    // makes no dark rings either.
    if (file.ends_with(".png")) {
        EXPECT_LT(unbledEdge(twin.get()), 8)
            << twinFile << ": its transparent pixels beside the drawing are not its colour";
    }
}

INSTANTIATE_TEST_SUITE_P(Images, EveryTwin, testing::ValuesIn(everyBuiltImage()), testName);

// The likeness tells a twin of the same drawing from one of another drawing or of other
// parameters, even where the two differ little: other words, the same button pushed, another
// crayon, the dot lit.
TEST(Twins, OfAnotherDrawingAreToldApart) {
    struct Case {
        const char* twinOf;
        const char* image;
    };
    const Case cases[] = {
        {"en/tuya.png", "zh/tuya.png"}, {"en/baocunbg.jpg", "zh/baocunbg.jpg"}, {"unreturn.png", "return.png"},
        {"heiao.png", "heitu.png"},     {"hongtu.png", "chengtu.png"},          {"help_liang.png", "help_mie.png"},
        {"tuyabg2.jpg", "tuyabg1.jpg"}, {"unbianniu.png", "bianniu.png"},
    };
    for (const Case& c : cases) {
        Surface twin = loadRgba(twinOf(c.twinOf));
        Surface image = loadRgba(c.image);
        ASSERT_TRUE(twin && image) << c.twinOf << ", " << c.image;
        ASSERT_TRUE(twin->w == 2 * image->w && twin->h == 2 * image->h) << c.twinOf << ", " << c.image;
        const Likeness l = likeness(twin.get(), image.get());
        EXPECT_FALSE(sameDrawing(l)) << "the twin of " << c.twinOf << " passes for one of " << c.image << " (block "
                                     << l.worstBlock << ")";
    }
}

// Only the images drawn from SVG have twins, each beside its own image: no sound and no window icon
// (the desktop's icons come at every size already), and an image with words has its twins in the
// languages' folders alone.
TEST(Twins, OnlyTheImagesHaveThem) {
    for (const char* file : {"click.wav", "tuyabgmusic.wav", "zhaoxiang.mp3", "icon.png"})
        EXPECT_FALSE(exists(twinOf(file))) << twinOf(file);
    for (const NamedAsset& asset : kAssets) {
        if (asset.kind != Kind::Image && asset.kind != Kind::Picture) continue;
        EXPECT_EQ(exists(twinOf(asset.name)), !carriesWords(asset.name)) << twinOf(asset.name);
        for (const char* language : kLanguages) {
            const std::string file = twinOf(std::string(language) + "/" + asset.name);
            EXPECT_EQ(exists(file), carriesWords(asset.name)) << file;
        }
    }
}

// The crayons are the palette: a child picks the colour it sees, so the body
// must be the very colour the brush paints, raised or chosen.
struct Crayon {
    const char* raised;
    const char* chosen;
    Rgba colour;
};

const Crayon kCrayons[] = {
    {"heitu.png", "heiao.png", {0, 0, 0, 255}},        {"hongtu.png", "hongao.png", {255, 0, 0, 255}},
    {"chengtu.png", "chengao.png", {255, 127, 0, 255}}, {"lvtu.png", "lvao.png", {0, 255, 0, 255}},
    {"huangtu.png", "huangao.png", {255, 255, 0, 255}}, {"lantu.png", "lanao.png", {0, 0, 255, 255}},
    {"zitu.png", "ziao.png", {166, 82, 231, 255}},
};

// Points inside the crayon's body, clear of its bands and outline; the chosen
// crayon sits 3 px lower.
const SDL_Point kBodyPoints[] = {{30, 55}, {45, 50}, {38, 60}, {38, 33}, {27, 76 - 3}};

TEST(Palette, CrayonBodyIsExactlyTheBrushColour) {
    for (const Crayon& crayon : kCrayons) {
        for (const auto& [file, drop] : {std::pair{crayon.raised, 0}, std::pair{crayon.chosen, 3}}) {
            Surface image = loadRgba(file);
            ASSERT_TRUE(image) << file;
            for (const SDL_Point& point : kBodyPoints) {
                const Rgba p = pixelAt(image.get(), point.x, point.y + drop);
                EXPECT_TRUE(p.r == crayon.colour.r && p.g == crayon.colour.g && p.b == crayon.colour.b && p.a == 255)
                    << file << " at (" << point.x << ", " << point.y + drop << ") is " << p.r << "," << p.g << ","
                    << p.b << "," << p.a;
            }
        }
    }
}

// Alpha-weighted statistics of the visible pixels of an image.
struct Coverage {
    double centreY = 0;
    double brightness = 0;
    double opaque = 0;
};

Coverage coverageOf(const SDL_Surface* s) {
    Coverage c;
    double weight = 0;
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            const Rgba p = pixelAt(s, x, y);
            const double a = p.a / 255.0;
            weight += a;
            c.centreY += a * y;
            c.brightness += a * (p.r + p.g + p.b) / 3.0;
            c.opaque += p.a == 255 ? 1 : 0;
        }
    }
    if (weight > 0) {
        c.centreY /= weight;
        c.brightness /= weight;
    }
    return c;
}

// A pushed button is the same button, lower and darker, at the same size so
// that the swap does not jump.
TEST(PressedLooks, AreTheSameButtonPushedIn) {
    const char* buttons[] = {"return.png", "qingkong.png", "baocunanniu.png", "huanbg.png", "bianniu.png"};
    for (const std::string raisedName : buttons) {
        const std::string pushedName = "un" + raisedName;
        Surface raised = loadRgba(raisedName);
        Surface pushed = loadRgba(pushedName);
        ASSERT_TRUE(raised && pushed) << raisedName;
        EXPECT_EQ(raised->w, pushed->w) << pushedName;
        EXPECT_EQ(raised->h, pushed->h) << pushedName;
        const Coverage up = coverageOf(raised.get());
        const Coverage down = coverageOf(pushed.get());
        EXPECT_GT(down.centreY, up.centreY + 0.5) << pushedName << " does not sit lower";
        EXPECT_LT(down.brightness, up.brightness - 5) << pushedName << " is not darker";
    }
}

TEST(PressedLooks, ChosenPaletteEntriesSitLower) {
    // The crayon's tip is the topmost row of its exact colour; it moves down
    // with the push, whatever glow the chosen look adds around it.
    auto topRowOf = [](const SDL_Surface* s, const Rgba& colour) {
        for (int y = 0; y < s->h; ++y) {
            for (int x = 0; x < s->w; ++x) {
                const Rgba p = pixelAt(s, x, y);
                if (p.a == 255 && p.r == colour.r && p.g == colour.g && p.b == colour.b) {
                    return y;
                }
            }
        }
        return s->h;
    };
    for (const Crayon& crayon : kCrayons) {
        Surface raised = loadRgba(crayon.raised);
        Surface chosen = loadRgba(crayon.chosen);
        ASSERT_TRUE(raised && chosen);
        const int raisedTop = topRowOf(raised.get(), crayon.colour);
        const int chosenTop = topRowOf(chosen.get(), crayon.colour);
        ASSERT_LT(raisedTop, raised->h) << crayon.raised << " shows none of its colour";
        EXPECT_GE(chosenTop - raisedTop, 2) << crayon.chosen;
        EXPECT_LE(chosenTop - raisedTop, 3) << crayon.chosen;
    }
}

// The doodle's stamp is tinted by the brush colour, so it must be pure white
// with a soft, round edge: opaque in the middle, clear in the corners.
TEST(Stamp, IsAWhiteSoftEdgedDot) {
    Surface dot = loadRgba("xiangpidian.png");
    ASSERT_TRUE(dot);
    int partlyClear = 0;
    for (int y = 0; y < dot->h; ++y) {
        for (int x = 0; x < dot->w; ++x) {
            const Rgba p = pixelAt(dot.get(), x, y);
            if (p.a > 0) {
                ASSERT_TRUE(p.r == 255 && p.g == 255 && p.b == 255) << "a tint would show this pixel off-colour: ("
                                                                     << x << ", " << y << ")";
            }
            partlyClear += (p.a > 0 && p.a < 255) ? 1 : 0;
        }
    }
    EXPECT_EQ(pixelAt(dot.get(), dot->w / 2, dot->h / 2).a, 255);
    EXPECT_EQ(pixelAt(dot.get(), 0, 0).a, 0);
    EXPECT_EQ(pixelAt(dot.get(), dot->w - 1, dot->h - 1).a, 0);
    EXPECT_GT(partlyClear, dot->w) << "the edge is hard";
}

// The eraser paints pure white; the paper must be that white too, or erased
// strokes would show as stripes.
TEST(Paper, DrawingSurfaceIsTheEraserWhite) {
    Surface paper = loadRgba("zhi.png");
    ASSERT_TRUE(paper);
    const SDL_Point points[] = {{440, 220}, {100, 100}, {780, 340}, {300, 380}, {600, 60}};
    for (const SDL_Point& point : points) {
        const Rgba p = pixelAt(paper.get(), point.x, point.y);
        EXPECT_TRUE(p.r == 255 && p.g == 255 && p.b == 255 && p.a == 255)
            << "paper at (" << point.x << ", " << point.y << ") is " << p.r << "," << p.g << "," << p.b;
    }
}

// Full-screen pictures hide whatever is behind them.
TEST(Screens, CoverTheWholeScreen) {
    for (const char* name : {"mainbg.png", "help_1.png", "help_2.png", "help_3.png"}) {
        Surface image = loadRgba(name);
        ASSERT_TRUE(image) << name;
        const Coverage c = coverageOf(image.get());
        EXPECT_EQ(c.opaque, static_cast<double>(image->w * image->h)) << name << " has see-through pixels";
    }
}

// Each chooser thumbnail shows its own background: scaled down, thumbnail k
// looks more like background k than like any other.
TEST(BackgroundChooser, ThumbnailsAreSmallCopiesOfTheirBackgrounds) {
    auto meanColour = [](const SDL_Surface* s, int x0, int y0, int x1, int y1) {
        double sum[3] = {0, 0, 0};
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Rgba p = pixelAt(s, x, y);
                sum[0] += p.r;
                sum[1] += p.g;
                sum[2] += p.b;
                ++count;
            }
        }
        return std::vector<double>{sum[0] / count, sum[1] / count, sum[2] / count};
    };
    std::vector<std::vector<double>> backgrounds;
    for (int k = 1; k <= 4; ++k) {
        Surface bg = loadRgba("tuyabg" + std::to_string(k) + ".jpg");
        ASSERT_TRUE(bg);
        backgrounds.push_back(meanColour(bg.get(), 0, 0, bg->w, bg->h));
    }
    for (int k = 1; k <= 4; ++k) {
        Surface thumb = loadRgba("tuyabeijing" + std::to_string(k) + ".png");
        ASSERT_TRUE(thumb);
        // Leave out the thumbnail's frame.
        const std::vector<double> mean = meanColour(thumb.get(), 5, 5, thumb->w - 5, thumb->h - 5);
        int nearest = 0;
        double best = 1e18;
        for (int j = 0; j < 4; ++j) {
            double d = 0;
            for (int c = 0; c < 3; ++c) {
                d += (mean[c] - backgrounds[j][c]) * (mean[c] - backgrounds[j][c]);
            }
            if (d < best) {
                best = d;
                nearest = j + 1;
            }
        }
        EXPECT_EQ(nearest, k) << "tuyabeijing" << k << ".png looks like tuyabg" << nearest << ".jpg";
    }
}

// The samples of a 16-bit mono or stereo PCM WAV, as the first channel.
struct Pcm {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    std::vector<int> samples;
};

Pcm readPcm(const std::string& name) {
    Pcm pcm;
    const std::vector<std::uint8_t> b = readFile(assetPath(name));
    auto u16 = [&](size_t i) { return static_cast<int>(b[i] | (b[i + 1] << 8)); };
    auto u32 = [&](size_t i) { return static_cast<std::uint32_t>(u16(i) | (u16(i + 2) << 16)); };
    size_t i = 12;
    while (i + 8 <= b.size()) {
        const std::string id(b.begin() + i, b.begin() + i + 4);
        const std::uint32_t size = u32(i + 4);
        if (id == "fmt ") {
            pcm.channels = u16(i + 10);
            pcm.rate = static_cast<int>(u32(i + 12));
            pcm.bits = u16(i + 22);
        } else if (id == "data" && pcm.bits == 16 && pcm.channels > 0) {
            const size_t frames = std::min<size_t>(size, b.size() - i - 8) / (2 * pcm.channels);
            for (size_t f = 0; f < frames; ++f) {
                pcm.samples.push_back(static_cast<std::int16_t>(u16(i + 8 + f * 2 * pcm.channels)));
            }
        }
        i += 8 + size + (size & 1);
    }
    return pcm;
}

TEST(Sounds, AreSixteenBitWavOfTheRightLength) {
    struct Case {
        const char* name;
        double minSeconds;
        double maxSeconds;
    };
    for (const Case& c : {Case{"click.wav", 0.005, 0.099}, Case{"tuyabgmusic.wav", 20.0, 40.0}}) {
        const Pcm pcm = readPcm(c.name);
        ASSERT_EQ(pcm.bits, 16) << c.name;
        ASSERT_GT(pcm.rate, 0) << c.name;
        const double seconds = static_cast<double>(pcm.samples.size()) / pcm.rate;
        EXPECT_GE(seconds, c.minSeconds) << c.name;
        EXPECT_LE(seconds, c.maxSeconds) << c.name;
    }
}

TEST(Sounds, DecodedEffectsHaveTheirLengths) {
    struct Case {
        const char* name;
        double minMs;
        double maxMs;
    };
    // The MP3 encoder pads a frame or two, so the shutter may run a little long.
    for (const Case& c : {Case{"click.wav", 5, 99.9}, Case{"zhaoxiang.mp3", 220, 420}}) {
        Mix_Chunk* chunk = Mix_LoadWAV(assetPath(c.name).c_str());
        ASSERT_NE(chunk, nullptr) << c.name << ": " << Mix_GetError();
        const double ms = chunkMilliseconds(chunk);
        EXPECT_GE(ms, c.minMs) << c.name;
        EXPECT_LE(ms, c.maxMs) << c.name;
        Mix_FreeChunk(chunk);
    }
}

// When the music wraps round, its last sample runs into its first: the jump
// there must be no bigger than the music's own steps, or the loop clicks.
TEST(Sounds, MusicLoopsWithoutAClick) {
    const Pcm pcm = readPcm("tuyabgmusic.wav");
    ASSERT_GT(pcm.samples.size(), 1000u);
    int largestStep = 0;
    for (size_t i = 1; i < pcm.samples.size(); ++i) {
        largestStep = std::max(largestStep, std::abs(pcm.samples[i] - pcm.samples[i - 1]));
    }
    const int seam = std::abs(pcm.samples.front() - pcm.samples.back());
    EXPECT_LE(seam, 32768 / 50) << "first and last samples are " << pcm.samples.front() << " and "
                                << pcm.samples.back();
    EXPECT_LE(seam, largestStep);
    // And it is music, not silence.
    EXPECT_GT(largestStep, 1000);
}

TEST(Sounds, ClickStartsAndEndsInSilence) {
    const Pcm pcm = readPcm("click.wav");
    ASSERT_FALSE(pcm.samples.empty());
    EXPECT_LE(std::abs(pcm.samples.front()), 200);
    EXPECT_LE(std::abs(pcm.samples.back()), 200);
}

}  // namespace
