/*
 * Keeps the drawn and the editable mesh pointers in step: once mesh() has made its copy, edits to
 * it are what sharedMesh() shows.
 */
#include "engine/render/mesh_filter.h"

namespace engine {

void MeshFilter::setSharedMesh(std::shared_ptr<const Mesh> mesh) {
    shared_ = std::move(mesh);
    own_ = nullptr;
}

void MeshFilter::setMesh(std::shared_ptr<Mesh> mesh) {
    own_ = std::move(mesh);
    shared_ = own_;
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!own_ && shared_) {
        own_ = std::make_shared<Mesh>(*shared_);
        shared_ = own_;
    }
    return own_;
}

}  // namespace engine
