// bake-road-shapes [CONTENT_DIR]: bakes the road layouts' edge maps into CONTENT_DIR/Physics/
// (content/ by default), and removes baked files no layout uses any more. Run after a change
// to a layout, to the road builder or to the physics of triangle meshes; the test
// RoadShapesContent fails until then.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include "tools/road_shapes/road_shape_bake.h"

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && std::string(argv[1]).starts_with("-"))) {
        std::cerr << "usage: bake-road-shapes [CONTENT_DIR]\n";
        return 2;
    }
    const std::filesystem::path content = argc == 2 ? argv[1] : "content";
    try {
        const auto files = tools::bakeRoadShapes(content);
        const std::filesystem::path folder = content / tools::kBakedShapesFolder;
        std::filesystem::create_directories(folder);
        std::set<std::filesystem::path> kept;
        for (const auto& [name, bytes] : files) {
            const std::filesystem::path path = content / name;
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (!out.flush())
                throw std::runtime_error("cannot write " + path.string());
            kept.insert(path.lexically_normal());
            std::cout << path.string() << ": " << bytes.size() << " bytes\n";
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".edges" &&
                !kept.count(entry.path().lexically_normal())) {
                std::filesystem::remove(entry.path());
                std::cout << entry.path().string() << ": removed, no layout uses it\n";
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "bake-road-shapes: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
