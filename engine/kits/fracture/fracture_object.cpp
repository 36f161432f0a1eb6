/*
 * Prepares a breakable object's pieces at wake-up and releases them later. awake() fills pieces_
 * through makePieces(), or from the mesh renderers under the object when that gave none, and
 * passes each to hold(), which hides and freezes it. makePieces() asks the engine's FractureCuts
 * first, so cutPieces() runs only for a mesh and cut with no standing entry. switchToDynamic()
 * then reverses hold(), once. Pieces can be destroyed in between, so code that runs after awake()
 * checks each reference in pieces_ before using it.
 */
#include "engine/kits/fracture/fracture_object.h"

#include <algorithm>
#include <random>
#include <string>
#include <utility>

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/kits/fracture/blast.h"
#include "engine/kits/fracture/fracture_cuts.h"
#include "engine/kits/slicer/mesh_slicer.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

namespace {

/// Folds the cut face a later cut added (the last sub-mesh) into the inside sub-mesh, so a piece
/// cut many times still has one inside material.
void foldCapInto(Mesh& mesh, int insideSubMesh) {
    const int last = mesh.subMeshCount() - 1;
    // After the first cut the cap is itself the inside sub-mesh, so there is nothing to fold. With
    // 2 source sub-meshes insideSubMesh is 2: a second cut leaves 4 sub-meshes, and number 3 is
    // appended to number 2 and dropped.
    if (last <= insideSubMesh)
        return;
    std::vector<std::uint32_t> inside = mesh.triangles(insideSubMesh);
    const std::vector<std::uint32_t>& cap = mesh.triangles(last);
    inside.insert(inside.end(), cap.begin(), cap.end());
    mesh.setTriangles(std::move(inside), insideSubMesh);
    mesh.setSubMeshCount(last);
}

// The box stands in for the real volume, so a thin piece lying diagonally counts as big, and a
// flat mesh square to an axis gives 0.
float boxVolume(const Mesh& mesh) {
    const Vec3 s = mesh.bounds().size();
    return s.x * s.y * s.z;
}

}  // namespace

void FractureObject::awake() {
    if (cuts > 0)
        makePieces();
    if (pieces_.empty()) {
        for (MeshRenderer* renderer : sceneObject().getComponentsInChildren<MeshRenderer>(true)) {
            SceneObject& piece = renderer->sceneObject();
            if (&piece == &sceneObject() || piece.getComponentInParent<Blast>(true))
                continue;
            // An object with two mesh renderers would otherwise be listed twice.
            if (std::find(pieces_.begin(), pieces_.end(), &piece) != pieces_.end())
                continue;
            pieces_.emplace_back(piece);
        }
    }
    for (const Ref<SceneObject>& piece : pieces_)
        hold(*piece);
}

MeshFilter* FractureObject::findSource() const {
    // Its own mesh wins even without a renderer; a mesh further down must also have one and must
    // not sit under a blast.
    MeshFilter* own = sceneObject().getComponent<MeshFilter>();
    if (own && own->sharedMesh())
        return own;
    for (MeshFilter* filter : sceneObject().getComponentsInChildren<MeshFilter>(true)) {
        const SceneObject& holder = filter->sceneObject();
        if (filter->sharedMesh() && holder.getComponent<MeshRenderer>() &&
            !holder.getComponentInParent<Blast>(true))
            return filter;
    }
    return nullptr;
}

std::vector<FractureCuts::Piece> FractureObject::cutPieces(const Mesh& source,
                                                           int insideSubMesh) const {
    std::vector<std::shared_ptr<Mesh>> meshes{std::make_shared<Mesh>(source)};
    meshes.front()->recalculateBounds();

    std::mt19937 random(seed);
    // Plain draws from the generator's bits, so the pieces come out the same on every library.
    const auto unit = [&random] { return static_cast<float>(random()) / 4294967296.0f; };
    const auto signedUnit = [&unit] { return unit() * 2.0f - 1.0f; };

    // Each cut replaces one piece by two, so 3 cuts give at most 4 pieces. A cut whose eight
    // attempts all fail is dropped, and the next one goes on with later random numbers.
    for (int cut = 0; cut < cuts; ++cut) {
        const auto biggest = std::max_element(
            meshes.begin(), meshes.end(),
            [](const auto& a, const auto& b) { return boxVolume(*a) < boxVolume(*b); });
        const Mesh& piece = **biggest;
        // A few tries: a plane drawn near a thin piece's edge can miss it.
        for (int attempt = 0; attempt < 8; ++attempt) {
            Vec3 normal(signedUnit(), signedUnit(), signedUnit());
            if (glm::dot(normal, normal) < 1e-4f)
                continue;
            const Vec3 offset(signedUnit(), signedUnit(), signedUnit());
            // On each axis the point stays within 0.3 of the extent from the box centre: an extent
            // of 2 and a draw of 0.5 shift it by 0.3.
            const Vec3 point = piece.bounds().center + offset * piece.bounds().extents * 0.3f;
            std::optional<MeshHulls> hulls = sliceMesh(piece, point, normal);
            if (!hulls)
                continue;
            foldCapInto(*hulls->upper, insideSubMesh);
            foldCapInto(*hulls->lower, insideSubMesh);
            *biggest = std::move(hulls->upper);
            // push_back may reallocate meshes and invalidate biggest, so that slot is refilled
            // first. Refilling it also freed the mesh that piece refers to, so the attempts must
            // end here.
            meshes.push_back(std::move(hulls->lower));
            break;
        }
    }
    std::vector<FractureCuts::Piece> pieces;
    if (meshes.size() < 2)
        return pieces;
    for (const std::shared_ptr<Mesh>& mesh : meshes) {
        // Each piece's node sits at its middle, so it turns about itself as it tumbles.
        const Vec3 centre = mesh->bounds().center;
        // For a mesh spanning 2 to 6 on x the centre is 4 and the vertices move to -2 to 2;
        // makePieces() puts the node at 4 to make up for it.
        std::vector<Vec3> positions = mesh->positions();
        for (Vec3& p : positions)
            p -= centre;
        mesh->setPositions(std::move(positions));
        mesh->recalculateBounds();
        pieces.push_back({mesh, centre});
    }
    return pieces;
}

void FractureObject::makePieces() {
    MeshFilter* filter = findSource();
    if (!filter)
        return;
    SceneObject& sourceObject = filter->sceneObject();
    const std::shared_ptr<const Mesh> sourceMesh = filter->sharedMesh();
    // One past the source's last sub-mesh, which is where the first cut's faces land.
    const int insideSubMesh = sourceMesh->subMeshCount();

    // The pieces are shared, never changed: a piece's filter copies its mesh before any change.
    FractureCuts& kept = FractureCuts::of(engine());
    const FractureCuts::Cut cut{seed, cuts, insideSubMesh};
    const std::vector<FractureCuts::Piece>* found = kept.find(sourceMesh, cut);
    if (!found) {
        // A cut that gave nothing is kept too, as an empty list, so the same mesh is not tried
        // again. keep() takes the pieces over, so they are looked up afterwards to get a pointer
        // into the cache.
        kept.keep(sourceMesh, cut, cutPieces(*sourceMesh, insideSubMesh));
        found = kept.find(sourceMesh, cut);
    }
    // Leaving here keeps the source's renderer on and pieces_ empty, so awake() looks for
    // ready-made pieces instead.
    if (!found || found->size() < 2)
        return;
    const std::vector<FractureCuts::Piece>& made = *found;

    std::vector<std::shared_ptr<const Material>> materials;
    MeshRenderer* source = sourceObject.getComponent<MeshRenderer>();
    if (source) {
        for (int i = 0; i < source->materialCount() && i < insideSubMesh; ++i)
            materials.push_back(source->drawnMaterial(i));
        source->setEnabled(false);
    }
    const std::shared_ptr<const Material> last = materials.empty() ? nullptr : materials.back();
    // Fills the gaps so that the inside material lands at index insideSubMesh: 2 sub-meshes with
    // the one material A become A, A, then the inside material.
    materials.resize(static_cast<std::size_t>(insideSubMesh), last);
    materials.push_back(insideMaterial ? insideMaterial
                                       : (materials.empty() ? nullptr : materials.front()));

    for (std::size_t i = 0; i < made.size(); ++i) {
        // Under the source, so each piece sits where its part of the whole was.
        SceneObject& piece = scene().createObject(
            sourceObject.name() + " Piece " + std::to_string(i), &sourceObject.node());
        piece.setLayer(sourceObject.layer());
        piece.node().setLocalPosition(made[i].centre);
        piece.addComponent<MeshFilter>().setSharedMesh(made[i].mesh);
        auto& renderer = piece.addComponent<MeshRenderer>();
        renderer.setSharedMaterials(materials);
        if (source) {
            renderer.setShadowCastingMode(source->shadowCastingMode());
            renderer.setReceiveShadows(source->receiveShadows());
        }
        pieces_.emplace_back(piece);
    }
}

void FractureObject::hold(SceneObject& piece) {
    Rigidbody* body = piece.getComponent<Rigidbody>();
    if (!body) {
        body = &piece.addComponent<Rigidbody>();
        body->setMass(pieceMass);
    }
    body->setIsKinematic(true);
    if (!piece.getComponent<Collider>())
        piece.addComponent<MeshCollider>().setConvex(true);
    // Comes after the collider is added, so that the new one is turned off as well.
    for (Collider* collider : piece.getComponents<Collider>())
        collider->setEnabled(false);
    for (Renderer* renderer : piece.getComponents<Renderer>())
        renderer->setEnabled(false);
}

void FractureObject::switchToDynamic() {
    if (dynamic_)
        return;
    dynamic_ = true;
    for (const Ref<SceneObject>& ref : pieces_) {
        SceneObject* piece = ref.get();
        if (!piece)
            continue;
        // hold() kept no record of earlier states, so every renderer and collider on the piece
        // comes on, even one that was off before awake().
        for (Renderer* renderer : piece->getComponents<Renderer>())
            renderer->setEnabled(true);
        for (Collider* collider : piece->getComponents<Collider>())
            collider->setEnabled(true);
        // Free of the copy's tree: a piece tumbling under a parent with uneven scale would be
        // skewed, and its body no longer follows the copy anyway.
        piece->node().setParent(nullptr, true);
        if (Rigidbody* body = piece->getComponent<Rigidbody>()) {
            body->setIsKinematic(false);
            body->setVelocity(Vec3(0.0f));
            body->wakeUp();
        }
    }
}

std::vector<SceneObject*> FractureObject::pieces() const {
    std::vector<SceneObject*> alive;
    for (const Ref<SceneObject>& piece : pieces_)
        if (piece && !piece->isDestroying())
            alive.push_back(piece.get());
    return alive;
}

}  // namespace engine
