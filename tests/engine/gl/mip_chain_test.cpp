// Mip levels halved on the CPU: their sizes, their rounding, and that they are the levels the
// GL driver the game runs on makes itself, so a texture looks the same made either way.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/gl/mip_chain.h"
#include "tests/engine/gl/gl_scene_fixture.h"

namespace engine::testing {
namespace {

std::vector<std::uint8_t> grey(std::vector<std::uint8_t> values) {
    std::vector<std::uint8_t> rgba;
    for (std::uint8_t v : values)
        rgba.insert(rgba.end(), {v, v, v, v});
    return rgba;
}

/// Bytes that differ from texel to texel and channel to channel in no simple pattern.
std::vector<std::uint8_t> noise(int width, int height) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    std::uint32_t state = 12345;
    for (std::uint8_t& byte : rgba) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return rgba;
}

TEST(MipChainTest, EachLevelHalvesTheSidesThatAreNotYetOne) {
    const struct {
        int width, height;
        std::vector<std::pair<int, int>> levels;
    } cases[] = {
        {2, 2, {{1, 1}}},
        {4, 1, {{2, 1}, {1, 1}}},
        {1, 4, {{1, 2}, {1, 1}}},
        {8, 2, {{4, 1}, {2, 1}, {1, 1}}},
        {1, 1, {}},
        // Not powers of two: a texel's 2 x 2 block would run past the edge.
        {6, 4, {}},
        {168, 96, {}},
    };
    for (const auto& c : cases) {
        const std::vector<MipLevel> levels =
            halvedLevels(c.width, c.height, noise(c.width, c.height));
        ASSERT_EQ(levels.size(), c.levels.size()) << c.width << " x " << c.height;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(levels[i].width, c.levels[i].first) << c.width << " x " << c.height;
            EXPECT_EQ(levels[i].height, c.levels[i].second) << c.width << " x " << c.height;
            EXPECT_EQ(levels[i].rgba.size(),
                      static_cast<std::size_t>(levels[i].width) * levels[i].height * 4);
        }
    }
}

TEST(MipChainTest, PixelsThatDoNotFillTheImageMakeNoLevels) {
    EXPECT_TRUE(halvedLevels(2, 2, grey({1, 2, 3})).empty());
    EXPECT_TRUE(halvedLevels(2, 2, grey({1, 2, 3, 4, 5})).empty());
}

TEST(MipChainTest, RowsAreBlendedFirstAndEveryHalfRoundsUp) {
    // 2 x 2 images, bottom row first: {bottom-left, bottom-right, top-left, top-right}.
    const struct {
        std::vector<std::uint8_t> texels;
        std::uint8_t mean;
    } cases[] = {
        {{10, 10, 10, 10}, 10},
        {{0, 1, 0, 0}, 1},  // a plain rounded mean of the four would give 0
        {{0, 1, 0, 1}, 1},
        {{0, 0, 1, 1}, 1},
        {{0, 255, 255, 0}, 128},
        {{255, 255, 255, 254}, 255},
        {{0, 1, 1, 0}, 1},
        {{1, 2, 3, 4}, 3},  // rows 2 and 4 (halves up), then 3
    };
    for (const auto& c : cases) {
        const std::vector<MipLevel> levels = halvedLevels(2, 2, grey(c.texels));
        ASSERT_EQ(levels.size(), 1u);
        EXPECT_EQ(levels[0].rgba, grey({c.mean}))
            << int(c.texels[0]) << " " << int(c.texels[1]) << " " << int(c.texels[2]) << " "
            << int(c.texels[3]);
    }
}

TEST(MipChainTest, ALevelOneTexelHighBlendsOnlyAlongItsRow) {
    const std::vector<MipLevel> levels = halvedLevels(4, 1, grey({0, 3, 10, 20}));
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].rgba, grey({2, 15}));
    EXPECT_EQ(levels[1].rgba, grey({9}));
}

class MipChainOnDriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        if (!sharedWindow(error))
            GTEST_SKIP() << "no GLES 3 context here: " << error;
    }
};

/// Level `level` of the bound texture, read back through a framebuffer.
std::vector<std::uint8_t> readLevel(unsigned texture, int level, int width, int height) {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &framebuffer);
    return rgba;
}

TEST_F(MipChainOnDriverTest, LevelsAreTheOnesTheDriverGeneratesItself) {
    // The levels are rounded as Mesa's software driver rounds (the one CI and the pictures are
    // made with); another driver filters in its own way, and the game is no worse for it.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer || std::string_view(renderer).find("llvmpipe") == std::string_view::npos)
        GTEST_SKIP() << "not Mesa's software driver: " << (renderer ? renderer : "unknown");
    const struct { int width, height; } sizes[] = {{64, 64}, {32, 8}, {4, 16}};
    for (const auto& size : sizes) {
        const std::vector<std::uint8_t> image = noise(size.width, size.height);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, image.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glGenerateMipmap(GL_TEXTURE_2D);
        const std::vector<MipLevel> levels = halvedLevels(size.width, size.height, image);
        for (std::size_t i = 0; i < levels.size(); ++i)
            EXPECT_EQ(
                readLevel(texture, static_cast<int>(i + 1), levels[i].width, levels[i].height),
                levels[i].rgba)
                << size.width << " x " << size.height << ", level " << i + 1;
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &texture);
    }
}

}  // namespace
}  // namespace engine::testing
