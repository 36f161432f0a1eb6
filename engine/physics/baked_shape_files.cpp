#include "engine/physics/baked_shape_files.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

namespace engine {

namespace {

/// Far above any baked file (a road's is a few tens of kilobytes): a file this big is not one,
/// and is not read into memory to find that out.
constexpr std::uintmax_t kLargestBakedFile = 16u << 20;

}  // namespace

BakedShapeFiles bakedShapeFilesIn(std::filesystem::path root) {
    BakedShapeFiles files;
    files.read = [root = std::move(root)](const std::string& name) -> std::optional<std::string> {
        const std::filesystem::path path = root / name;
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        if (ec || size > kLargestBakedFile)
            return std::nullopt;
        std::ifstream in(path, std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(in), {});
        if (!in && !in.eof())
            return std::nullopt;
        return bytes;
    };
    return files;
}

}  // namespace engine
