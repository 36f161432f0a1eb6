/*
 * Packs a mesh's separate attribute arrays into one interleaved vertex buffer and its submesh
 * triangle lists into one index buffer, kept per mesh address. get creates the GL objects once,
 * then compares owner and version to decide whether upload must refill them. The weak owner does
 * not keep a mesh alive, so a dead mesh's entry holds its buffers until releaseDead or the
 * destructor deletes them.
 */
#include "engine/gl/gpu_mesh_cache.h"

#include <GLES3/gl3.h>

#include <cstring>

#include "engine/gl/vertex_layout.h"
#include "engine/render/mesh.h"

namespace engine {

namespace {

void deleteBuffers(GpuMesh& gpu) {
    glDeleteVertexArrays(1, &gpu.vertexArray);
    glDeleteBuffers(1, &gpu.vertexBuffer);
    glDeleteBuffers(1, &gpu.indexBuffer);
}

}  // namespace

GpuMeshCache::~GpuMeshCache() {
    for (auto& [mesh, gpu] : meshes_)
        deleteBuffers(gpu);
}

const GpuMesh& GpuMeshCache::get(const std::shared_ptr<const Mesh>& mesh) {
    auto [it, added] = meshes_.try_emplace(mesh.get());
    GpuMesh& gpu = it->second;
    if (added) {
        glGenVertexArrays(1, &gpu.vertexArray);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
        glBindVertexArray(gpu.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
        // A vertex array records the element buffer and, for each attribute pointer, the array
        // buffer bound at that moment, so both are bound before the layout is set.
        setMeshVertexLayout();
        enableInstanceAttributes();
        glBindVertexArray(0);
    }
    // An expired owner means the mesh that had this address is gone and this is a new one.
    if (added || gpu.owner.expired() || gpu.version != mesh->version()) {
        gpu.owner = mesh;
        upload(*mesh, gpu);
    }
    // The reference survives later insertions, since unordered_map does not move its elements, but
    // not a releaseDead that erases this entry.
    return gpu;
}

void GpuMeshCache::releaseDead() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            deleteBuffers(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void GpuMeshCache::upload(const Mesh& mesh, GpuMesh& gpu) {
    const std::size_t n = static_cast<std::size_t>(mesh.vertexCount());
    vertexBytes_.resize(n * sizeof(MeshVertex));
    // An optional attribute counts only when it has one value per vertex; with any other size the
    // vertices get zero normals, zero UVs or white.
    const bool hasNormals = mesh.normals().size() == n;
    const bool hasUvs = mesh.uvs().size() == n;
    const bool hasColors = mesh.colors().size() == n;
    for (std::size_t i = 0; i < n; ++i) {
        MeshVertex v;
        v.position = mesh.positions()[i];
        v.normal = hasNormals ? mesh.normals()[i] : Vec3(0.0f);
        v.uv = hasUvs ? mesh.uvs()[i] : Vec2(0.0f);
        v.color = hasColors ? packColor(mesh.colors()[i]) : packColor(Color(1.0f));
        std::memcpy(vertexBytes_.data() + i * sizeof(MeshVertex), &v, sizeof(MeshVertex));
    }
    indices_.clear();
    gpu.subMeshes.clear();
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const std::vector<std::uint32_t>& t = mesh.triangles(s);
        // Taken before the append, so the current size is the first index: lists of 6 and 12
        // indices give {0, 6} and {6, 12}.
        gpu.subMeshes.push_back(
            {static_cast<std::uint32_t>(indices_.size()), static_cast<std::uint32_t>(t.size())});
        indices_.insert(indices_.end(), t.begin(), t.end());
    }
    // The element buffer binding belongs to the vertex array, so bind that first.
    glBindVertexArray(gpu.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes_.size()), vertexBytes_.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t)), indices_.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    gpu.version = mesh.version();
    ++uploads_;
}

}  // namespace engine
