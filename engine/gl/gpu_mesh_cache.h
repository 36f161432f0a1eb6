#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Mesh;

/// A mesh's vertex and index buffers on the GPU, in one vertex array. The vertex array also has
/// the per-instance attributes (4..8) enabled with divisor 1; the drawing code points them at
/// its instance data before each draw.
struct GpuMesh {
    struct Range {
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
    };
    unsigned vertexArray = 0;
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;
    std::vector<Range> subMeshes;
    std::uint64_t version = 0;
    std::weak_ptr<const Mesh> owner;
};

/// GPU copies of meshes, keyed by the mesh object: uploaded when first drawn, uploaded again
/// when the mesh's version changes (meshes built at run time), freed once the mesh is gone.
/// Needs a current context for its life.
class GpuMeshCache {
  public:
    GpuMeshCache() = default;
    ~GpuMeshCache();
    GpuMeshCache(const GpuMeshCache&) = delete;
    GpuMeshCache& operator=(const GpuMeshCache&) = delete;

    /// The mesh on the GPU as it is now.
    const GpuMesh& get(const std::shared_ptr<const Mesh>& mesh);
    /// Frees the buffers of every mesh that no longer exists.
    void releaseDead();

    std::size_t size() const { return meshes_.size(); }
    /// Uploads so far, first ones and changes alike.
    std::uint64_t uploadCount() const { return uploads_; }

  private:
    void upload(const Mesh& mesh, GpuMesh& gpu);

    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::uint64_t uploads_ = 0;
    // Reused between uploads.
    std::vector<std::uint8_t> vertexBytes_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace engine
