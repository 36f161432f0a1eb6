/*
 * Hands out GL texture names for image files and for pixels held in memory, uploading when first
 * asked. Files are keyed by path and loaded once; in-memory images are keyed by address and
 * uploaded again when their version or shape changes. Whatever cannot be used gets a shared white
 * texel, which leaves the colours it is multiplied with unchanged. Neither get() promises that the
 * returned texture is bound, since a cache hit touches no GL state, so the caller binds it. The
 * cache owns the textures, and a GL context must be current throughout its life.
 */
#include "engine/gl/texture_cache.h"

#include <GLES3/gl3.h>

#include <cstddef>
#include <iostream>
#include <vector>

#include "engine/gl/mip_chain.h"
#include "engine/gl/png_file.h"
#include "engine/render/pixel_image.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

// Leaves the texture bound for the upload that follows. The filter without mipmaps matters: GL's
// default minifying filter needs them, and a texture with just level 0 would count as incomplete.
GLuint newTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

void uploadPixels(const PixelImage& image, bool resized) {
    // Coverage stays one byte a texel (a quarter of RGBA, uploaded as it is); the sprite shader
    // turns it into white with that alpha (SpriteProgram::setCoverage).
    const bool coverage = image.channels == 1;
    const GLenum format = coverage ? GL_RED : GL_RGBA;
    // Rows are packed tightly. A coverage image 5 texels wide has 5-byte rows, where the default
    // alignment of 4 would step 8 bytes from row to row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (resized) {
        glTexImage2D(GL_TEXTURE_2D, 0, coverage ? GL_R8 : GL_RGBA8, image.width, image.height, 0,
                     format, GL_UNSIGNED_BYTE, image.pixels.data());
    } else {
        // Same size and format, so the existing storage is refilled instead of allocated again.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, format, GL_UNSIGNED_BYTE,
                        image.pixels.data());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

}  // namespace

TextureCache::TextureCache(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {
    white_ = newTexture();
    const std::uint8_t texel[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
}

TextureCache::~TextureCache() {
    // Paths that could not be read map to white_, which is deleted once at the end.
    for (const auto& [path, id] : byPath_)
        if (id != white_)
            glDeleteTextures(1, &id);
    for (const auto& [image, uploaded] : pixels_)
        glDeleteTextures(1, &uploaded.id);
    glDeleteTextures(1, &white_);
}

unsigned TextureCache::get(const Texture* texture) {
    if (!texture || texture->path().empty())
        return white_;
    // Two Texture objects with the same path share one GL texture.
    if (auto it = byPath_.find(texture->path()); it != byPath_.end())
        return it->second;
    std::filesystem::path file(texture->path());
    std::error_code ec;
    // A relative path is tried from the working directory first, then under the content directory.
    // The error code keeps exists() from throwing; a failed check counts as not found.
    if (file.is_relative() && !std::filesystem::exists(file, ec))
        file = contentDir_ / file;
    std::string error;
    const std::optional<RgbaImage> image = readImageFile(file, error);
    if (!image) {
        std::cerr << "hammer-run: texture '" << texture->name() << "' (" << texture->path()
                  << ") cannot be read: " << error << "; drawn white\n";
        missing_.insert(texture->path());
        // Remembering the failure means the file is not read, nor the message printed, again on
        // each call.
        byPath_.emplace(texture->path(), white_);
        return white_;
    }
    const GLuint id = newTexture();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image->pixels.data());
    // Levels halved here cost a few milliseconds; the driver's own (a software one's at least)
    // draws each level with a shader it first compiles, a tenth of a second at start-up.
    const std::vector<MipLevel> levels = halvedLevels(image->width, image->height, image->pixels);
    // Level 0 is the full image, so levels[0] goes in as level 1.
    for (std::size_t i = 0; i < levels.size(); ++i)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), GL_RGBA8, levels[i].width,
                     levels[i].height, 0, GL_RGBA, GL_UNSIGNED_BYTE, levels[i].rgba.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The mipmapped filter set next needs a full chain, so GL builds one when no halved levels
    // came back.
    if (levels.empty())
        glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // Surfaces may tile their textures (uv past 1); atlases never sample past their edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    byPath_.emplace(texture->path(), id);
    return id;
}

unsigned TextureCache::get(const PixelImage& image) {
    // Short pixel data is turned away because GL would read past its end. The sizes are widened
    // before multiplying: 50000 x 50000 does not fit in a 32-bit int.
    if (image.width <= 0 || image.height <= 0 || (image.channels != 1 && image.channels != 4) ||
        image.pixels.size() < static_cast<std::size_t>(image.width) *
                                  static_cast<std::size_t>(image.height) *
                                  static_cast<std::size_t>(image.channels))
        return white_;
    // The address is the image's identity, so edited pixels show up only once its version changes.
    auto [it, added] = pixels_.try_emplace(&image);
    Uploaded& u = it->second;
    if (added)
        u.id = newTexture();
    // A new channel count needs new storage as well, since the internal format differs.
    const bool resized =
        added || u.width != image.width || u.height != image.height || u.channels != image.channels;
    if (resized || u.version != image.version) {
        glBindTexture(GL_TEXTURE_2D, u.id);
        uploadPixels(image, resized);
        // Recorded after the upload, so the next call with an unchanged image goes straight to the
        // return.
        u.version = image.version;
        u.width = image.width;
        u.height = image.height;
        u.channels = image.channels;
    }
    return u.id;
}

}  // namespace engine
