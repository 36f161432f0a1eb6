#include "tools/ui_sprites/png_writer.h"

#include <stdexcept>

// stb's implementation is private to this file (the engine has its own copy); its own code is
// not held to the project's warning flags.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace ui_sprites {

void writePng(const Picture& picture, const std::filesystem::path& file) {
    const std::vector<std::uint8_t> bytes = picture.toRgba8();
    if (!stbi_write_png(file.string().c_str(), picture.width(), picture.height(), 4, bytes.data(),
                        picture.width() * 4))
        throw std::runtime_error("cannot write " + file.string());
}

}  // namespace ui_sprites
