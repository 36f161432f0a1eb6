#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/kits/path/path_creator.h"
#include "engine/kits/path/road_mesh.h"
#include "engine/render/mesh.h"

namespace engine {

/// Builds a road mesh along a PathCreator's path and hands it to the MeshFilter of its holder:
/// the `meshHolder` object if set, else the first object named "Road Mesh Holder" below this
/// object's parent (or below this object), else this object. The mesh is in the holder's local
/// space. It is built before the first frame if nobody asked earlier, and again on rebuild();
/// the same Mesh object is refilled, so whoever holds it (a mesh collider) sees the new shape.
class RoadMeshCreator : public Component {
  public:
    /// Name of the holder object looked for when `meshHolder` is not set.
    static constexpr const char* kHolderName = "Road Mesh Holder";

    /// The path; when unset, the PathCreator on this object, its ancestors or its children.
    Ref<PathCreator> pathCreator;
    Ref<SceneObject> meshHolder;
    RoadMeshSettings settings;

    /// Builds the mesh from the path as it is now and gives it to the holder's MeshFilter.
    void rebuild();
    /// The road mesh, built on first use. Null only when there is no path.
    std::shared_ptr<Mesh> mesh();
    /// The path used, or nullptr.
    PathCreator* findPath() const;
    /// The object whose MeshFilter draws the mesh (and whose space the mesh is in).
    SceneObject& holder() const;

    void start() override;

  private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
