#pragma once

// A frame with the game's counts and nothing else: the same draw calls and triangles into a
// two-layer depth map of the same size and then the screen, with trivial shaders, textures
// switched as often as the game switches them. What the software driver costs for that much
// drawing, for the render bench to set the game's frame against. Needs a current GLES 3 context.

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

/// What one game frame drew.
struct FrameShape {
    int width = 1080;
    int height = 1920;
    int shadowSize = 2048;
    int shadowLayers = 2;
    /// The depth map's bits a texel, 16 or 24, as the game's.
    int shadowDepthBits = 24;
    int shadowDraws = 0;
    std::int64_t shadowTriangles = 0;
    int screenDraws = 0;
    std::int64_t screenTriangles = 0;
    int textureBinds = 0;
    /// Share of the screen the game's draws cover (0 to 1); the minimal frame's screen draws
    /// cover a band of the screen this tall.
    double screenCoverage = 1.0;
};

class MinimalFrame {
  public:
    explicit MinimalFrame(const FrameShape& shape) : shape_(shape) {
        depthProgram_ = link(kVertex, "out mediump vec4 color; void main() { color = vec4(1); }");
        colorProgram_ = link(kVertex,
                             "uniform sampler2D image; in mediump vec2 uv; out mediump vec4 "
                             "color; void main() { color = texture(image, uv); }");
        glGenVertexArrays(1, &vertexArray_);
        glGenBuffers(1, &vertices_);
        glGenBuffers(1, &indices_);
        std::vector<float> vertices;
        std::vector<std::uint32_t> indices;
        shadowRanges_ =
            layOut({-1, -1, 2, 2}, shape.shadowDraws / std::max(shape.shadowLayers, 1),
                   shape.shadowTriangles / std::max(shape.shadowLayers, 1), vertices, indices);
        const float band = 2.0f * static_cast<float>(std::clamp(shape.screenCoverage, 0.01, 1.0));
        screenRanges_ =
            layOut({-1, -1, 2, band}, shape.screenDraws, shape.screenTriangles, vertices, indices);
        glBindVertexArray(vertexArray_);
        glBindBuffer(GL_ARRAY_BUFFER, vertices_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                     vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        glBindVertexArray(0);

        textures_.resize(static_cast<std::size_t>(std::clamp(shape.textureBinds, 1, 16)));
        glGenTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
        std::vector<std::uint8_t> texels(64 * 64 * 4);
        for (std::size_t i = 0; i < textures_.size(); ++i) {
            std::fill(texels.begin(), texels.end(), static_cast<std::uint8_t>(40 + 12 * i));
            glBindTexture(GL_TEXTURE_2D, textures_[i]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         texels.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        glBindTexture(GL_TEXTURE_2D, 0);

        glGenTextures(1, &shadowMap_);
        glBindTexture(GL_TEXTURE_2D_ARRAY, shadowMap_);
        glTexStorage3D(GL_TEXTURE_2D_ARRAY, 1,
                       shape.shadowDepthBits == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24,
                       shape.shadowSize, shape.shadowSize, shape.shadowLayers);
        glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
        glGenFramebuffers(1, &shadowFramebuffer_);
    }

    ~MinimalFrame() {
        glDeleteFramebuffers(1, &shadowFramebuffer_);
        glDeleteTextures(1, &shadowMap_);
        glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
        glDeleteBuffers(1, &indices_);
        glDeleteBuffers(1, &vertices_);
        glDeleteVertexArrays(1, &vertexArray_);
        glDeleteProgram(colorProgram_);
        glDeleteProgram(depthProgram_);
    }
    MinimalFrame(const MinimalFrame&) = delete;
    MinimalFrame& operator=(const MinimalFrame&) = delete;

    /// Whether the programs built.
    bool ok() const { return depthProgram_ != 0 && colorProgram_ != 0; }

    /// One frame into the framebuffer bound now; returns without waiting for the GPU.
    void draw() {
        GLint screen = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
        glBindVertexArray(vertexArray_);
        // Whatever the game's frame left set: every triangle here faces the view and is drawn.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glActiveTexture(GL_TEXTURE0);

        glUseProgram(depthProgram_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
        glViewport(0, 0, shape_.shadowSize, shape_.shadowSize);
        for (int layer = 0; layer < shape_.shadowLayers; ++layer) {
            glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, shadowMap_, 0, layer);
            glClear(GL_DEPTH_BUFFER_BIT);
            drawRanges(shadowRanges_, false);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));

        glViewport(0, 0, shape_.width, shape_.height);
        glClearColor(0.1f, 0.2f, kClearBlue / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(colorProgram_);
        drawRanges(screenRanges_, true);
        glBindVertexArray(0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    /// Whether the last frame drew over the clear colour at the centre and corners of the band
    /// it covers and the GL reported no error: the draws reached the screen.
    bool coversScreen() const {
        const int band =
            static_cast<int>(shape_.height * std::clamp(shape_.screenCoverage, 0.01, 1.0));
        const int xs[] = {1, shape_.width / 2, shape_.width - 2};
        const int ys[] = {1, band / 2, band - 2};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        for (int x : xs)
            for (int y : ys) {
                std::uint8_t rgba[4] = {};
                glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
                if (rgba[2] == kClearBlue)
                    return false;
            }
        return glGetError() == GL_NO_ERROR;
    }

  private:
    /// The screen's clear colour's blue, which no texture of the frame has.
    static constexpr std::uint8_t kClearBlue = 77;

    struct Range {
        GLsizei count;
        std::size_t first;
    };

    static constexpr const char* kVertex =
        "layout(location = 0) in vec3 position; layout(location = 1) in vec2 texcoord; "
        "out mediump vec2 uv; void main() { uv = texcoord; gl_Position = vec4(position, 1); }";

    static GLuint compile(GLenum kind, const std::string& body) {
        const std::string source = "#version 300 es\n" + body + "\n";
        const char* text = source.c_str();
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            glDeleteShader(shader);
            return 0;
        }
        return shader;
    }

    static GLuint link(const char* vertex, const char* fragment) {
        const GLuint v = compile(GL_VERTEX_SHADER, vertex);
        const GLuint f = compile(GL_FRAGMENT_SHADER, fragment);
        if (!v || !f)
            return 0;
        const GLuint program = glCreateProgram();
        glAttachShader(program, v);
        glAttachShader(program, f);
        glLinkProgram(program);
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            glDeleteProgram(program);
            return 0;
        }
        return program;
    }

    struct Rect {
        float x, y, w, h;
    };

    /// `count` rectangles tiling `r` in rows, the last row's widened to fill it.
    static std::vector<Rect> tile(const Rect& r, std::int64_t count) {
        std::vector<Rect> out;
        const auto columns =
            static_cast<std::int64_t>(std::ceil(std::sqrt(static_cast<double>(count))));
        const std::int64_t rows = (count + columns - 1) / columns;
        for (std::int64_t k = 0; k < count; ++k) {
            const std::int64_t row = k / columns;
            const std::int64_t inRow = row == rows - 1 ? count - row * columns : columns;
            const float w = r.w / static_cast<float>(inRow);
            const float h = r.h / static_cast<float>(rows);
            out.push_back({r.x + w * static_cast<float>(k % columns),
                           r.y + h * static_cast<float>(row), w, h});
        }
        return out;
    }

    /// `draws` draws sharing `triangles` between them, each a tile of `view` cut into pairs of
    /// triangles, the tiles covering it once.
    static std::vector<Range> layOut(const Rect& view, int draws, std::int64_t triangles,
                                     std::vector<float>& vertices,
                                     std::vector<std::uint32_t>& indices) {
        std::vector<Range> ranges;
        if (draws <= 0)
            return ranges;
        const std::vector<Rect> tiles = tile(view, draws);
        for (int d = 0; d < draws; ++d) {
            const std::int64_t share = triangles / draws + (d < triangles % draws ? 1 : 0);
            const std::size_t first = indices.size();
            for (const Rect& c : tile(tiles[static_cast<std::size_t>(d)], (share + 1) / 2)) {
                const auto base = static_cast<std::uint32_t>(vertices.size() / 5);
                // Depth slopes across the screen, so the depth test has work to do.
                const auto corner = [&](float u, float v) {
                    const float x = c.x + c.w * u;
                    const float y = c.y + c.h * v;
                    vertices.insert(vertices.end(), {x, y, 0.25f * x, u, v});
                };
                corner(0, 0);
                corner(1, 0);
                corner(0, 1);
                corner(1, 1);
                indices.insert(indices.end(),
                               {base, base + 1, base + 2, base + 1, base + 3, base + 2});
            }
            ranges.push_back({static_cast<GLsizei>(indices.size() - first), first});
        }
        return ranges;
    }

    void drawRanges(const std::vector<Range>& ranges, bool textured) {
        const std::size_t binds = static_cast<std::size_t>(std::max(shape_.textureBinds, 1));
        if (textured)
            glBindTexture(GL_TEXTURE_2D, textures_.front());
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            if (textured && i > 0 &&
                (i * binds) / ranges.size() != ((i - 1) * binds) / ranges.size())
                glBindTexture(GL_TEXTURE_2D, textures_[i % textures_.size()]);
            glDrawElements(GL_TRIANGLES, ranges[i].count, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(ranges[i].first * sizeof(std::uint32_t)));
        }
    }

    FrameShape shape_;
    GLuint depthProgram_ = 0;
    GLuint colorProgram_ = 0;
    GLuint vertexArray_ = 0;
    GLuint vertices_ = 0;
    GLuint indices_ = 0;
    std::vector<GLuint> textures_;
    GLuint shadowMap_ = 0;
    GLuint shadowFramebuffer_ = 0;
    std::vector<Range> shadowRanges_;
    std::vector<Range> screenRanges_;
};

}  // namespace bench
