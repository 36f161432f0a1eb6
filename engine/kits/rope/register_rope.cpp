/*
 * Maps content keys onto the rope kit's components, with the two records entered before the
 * components that hold them. Keys bind directly to members, so loading a value runs no rope code;
 * the components read their members later.
 */
#include "engine/kits/rope/register_rope.h"

#include "engine/assets/component_registry.h"
#include "engine/kits/rope/particle_rope.h"
#include "engine/kits/rope/rope_extruded_renderer.h"
#include "engine/kits/rope/rope_fixed_updater.h"
#include "engine/kits/rope/rope_solver.h"
#include "engine/physics/collider.h"

namespace engine {

void registerRopeComponents(ComponentRegistry& r) {
    r.addRecord<RopePinDef>("RopePinDef", [](FieldTable<RopePinDef>& f) {
        f.field("particle", &RopePinDef::particle);
        f.field("collider", &RopePinDef::collider);
        f.field("offset", &RopePinDef::offset);
    });
    r.addRecord<RopeSection>("RopeSection", [](FieldTable<RopeSection>& f) {
        f.field("sides", &RopeSection::sides);
        f.field("radius", &RopeSection::radius);
    });
    r.add<ParticleRope>("ParticleRope", [](FieldTable<ParticleRope>& f) {
        // The keys from points to pins describe a rope to build. They are read when the rope wakes
        // without a blueprint, so changing them afterwards does not alter its particles. The
        // remaining keys play no part in building it.
        f.field("points", &ParticleRope::points);
        f.field("resolution", &ParticleRope::resolution);
        f.field("thickness", &ParticleRope::thickness);
        f.field("particleMass", &ParticleRope::particleMass);
        f.field("pins", &ParticleRope::pins);
        f.field("maxBending", &ParticleRope::maxBending);
        f.field("stretchCompliance", &ParticleRope::stretchCompliance);
        f.field("bendCompliance", &ParticleRope::bendCompliance);
        f.field("collisions", &ParticleRope::collisions);
    });
    r.add<RopeSolver>("RopeSolver", [](FieldTable<RopeSolver>& f) {
        f.field("gravity", &RopeSolver::gravity);
        f.field("damping", &RopeSolver::damping);
        f.field("iterations", &RopeSolver::iterations);
        f.field("collisionMargin", &RopeSolver::collisionMargin);
        f.field("friction", &RopeSolver::friction);
        // A bit mask, not a single layer number: layers 0 and 3 together are 1 + 8 = 9.
        f.field("collisionLayers", &RopeSolver::collisionLayers);
    });
    r.add<RopeFixedUpdater>("RopeFixedUpdater", [](FieldTable<RopeFixedUpdater>& f) {
        f.field("substeps", &RopeFixedUpdater::substeps);
    });
    r.add<RopeExtrudedRenderer>("RopeExtrudedRenderer", [](FieldTable<RopeExtrudedRenderer>& f) {
        // Takes a whole RopeSection record, so content nests sides and radius in an object under
        // this key.
        f.field("section", &RopeExtrudedRenderer::section);
        f.field("uvScale", &RopeExtrudedRenderer::uvScale);
        f.field("normalizeV", &RopeExtrudedRenderer::normalizeV);
        f.field("uvAnchor", &RopeExtrudedRenderer::uvAnchor);
    });
}

}  // namespace engine
