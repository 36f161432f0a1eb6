/*
 * Turns a content name into a mesh, either by building a known primitive or by reading and
 * checking a JSON file. Vertex streams and triangles go in after the positions, since each is
 * checked against the vertex count; missing normals and the bounds are derived last, from the
 * finished geometry.
 */
#include "engine/render/mesh_loader.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/render/primitive_mesh.h"
#include "engine/render/resource_reader.h"

namespace engine {

std::shared_ptr<const Mesh> loadMesh(ContentLibrary& library, const std::string& name) {
    if (std::string_view(name).starts_with(kPrimitivesFolder)) {
        // A name in this folder that matches no shape falls through and is looked up as a file.
        if (auto shape = primitiveFromName(std::string_view(name).substr(kPrimitivesFolder.size())))
            return createPrimitiveMesh(*shape);
    }
    ResourceReader reader(library, name, ".mesh.json");
    const ContentJson& json = reader.json();
    reader.requireObject(json);
    reader.checkKeys(json, {"positions", "normals", "uvs", "colors", "subMeshes"});
    reader.requireKey(json, "positions");

    auto mesh = std::make_shared<Mesh>();
    mesh->setName(name);
    mesh->setPositions(reader.read<std::vector<Vec3>>(json, "positions"));
    const auto stream = [&](std::string_view key, auto set, auto tag) {
        using V = typename decltype(tag)::type;
        if (!json.contains(std::string(key)))
            return;
        std::vector<V> values = reader.read<std::vector<V>>(json, key);
        // Checked here before the setter would throw, so the error can name the field. An empty
        // list counts as zero values and fails when there are positions.
        if (static_cast<int>(values.size()) != mesh->vertexCount()) {
            auto scope = reader.field(key);
            reader.fail(ContentError::Kind::BadValue,
                        std::to_string(values.size()) + " values for " +
                            std::to_string(mesh->vertexCount()) + " positions");
        }
        ((*mesh).*set)(std::move(values));
    };
    stream("normals", &Mesh::setNormals, std::type_identity<Vec3>{});
    stream("uvs", &Mesh::setUvs, std::type_identity<Vec2>{});
    stream("colors", &Mesh::setColors, std::type_identity<Color>{});

    if (json.contains("subMeshes")) {
        const auto lists = reader.read<std::vector<std::vector<std::uint32_t>>>(json, "subMeshes");
        // Matters for an empty list, which leaves no sub-mesh where a new mesh starts with one.
        mesh->setSubMeshCount(static_cast<int>(lists.size()));
        for (std::size_t i = 0; i < lists.size(); ++i) {
            try {
                mesh->setTriangles(lists[i], static_cast<int>(i));
            } catch (const std::invalid_argument& e) {
                auto scope = reader.field("subMeshes");
                auto item = reader.field(i);
                reader.fail(ContentError::Kind::BadValue, e.what());
            }
        }
    }
    if (!json.contains("normals"))
        mesh->recalculateNormals();
    mesh->recalculateBounds();
    return mesh;
}

}  // namespace engine
