/*
 * Owns the particle storage that ropes share and runs the order of one simulation step. The arrays
 * run in parallel and are indexed by solver index; ropes take slots with allocate and give them
 * back with release, which keeps the indices of other ropes valid. step picks the ropes that are
 * awake, gathers pins and contacts once, then integrates and projects constraints in substeps, and
 * last hands the pins' pull to the bodies.
 */
#include "engine/kits/rope/rope_solver.h"

#include <algorithm>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/warnings.h"
#include "engine/kits/rope/particle_rope.h"
#include "engine/kits/rope/rope_fixed_updater.h"

namespace engine {

RopeSolver::~RopeSolver() = default;

void RopeSolver::awake() {
    RopeFixedUpdater* updater = sceneObject().getComponentInParent<RopeFixedUpdater>(true);
    if (!updater)
        updater = &sceneObject().addComponent<RopeFixedUpdater>();
    updater->solvers_.emplace_back(this);
}

void RopeSolver::onDestroy() {
    // Ropes keep a handle to their solver, which empties now; nothing else points here.
    ropes_.clear();
}

void RopeSolver::setParticle(int index, const Vec3& position, const Vec3& velocity) {
    if (index < 0 || index >= particleSlots()) {
        Warnings::of(engine()).once("setParticle refused: the rope solver on \"" +
                                    sceneObject().name() + "\" has no particle " +
                                    std::to_string(index));
        return;
    }
    const auto i = static_cast<std::size_t>(index);
    positions_[i] = position;
    previous_[i] = position;
    velocities_[i] = velocity;
}

// Free slots are reused from the lowest up before the arrays grow: with slots 0 and 2 of three in
// use, a request for 3 returns 1, 3, 4. Positions are left for the caller to set, as a reused slot
// still holds its old one.
std::vector<int> RopeSolver::allocate(int count, const std::vector<float>& invMasses,
                                      const std::vector<float>& radii) {
    std::vector<int> out;
    out.reserve(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < used_.size() && static_cast<int>(out.size()) < count; ++i)
        if (!used_[i])
            out.push_back(static_cast<int>(i));
    while (static_cast<int>(out.size()) < count) {
        out.push_back(static_cast<int>(used_.size()));
        used_.push_back(0);
        positions_.emplace_back(0.0f);
        previous_.emplace_back(0.0f);
        velocities_.emplace_back(0.0f);
        invMasses_.push_back(0.0f);
        radii_.push_back(0.0f);
    }
    for (std::size_t k = 0; k < out.size(); ++k) {
        const auto i = static_cast<std::size_t>(out[k]);
        used_[i] = 1;
        // A missing mass entry gives inverse mass 0, which makes the particle immovable.
        invMasses_[i] = k < invMasses.size() ? invMasses[k] : 0.0f;
        radii_[i] = k < radii.size() ? radii[k] : 0.0f;
        velocities_[i] = Vec3(0.0f);
    }
    return out;
}

void RopeSolver::release(const std::vector<int>& indices) {
    for (int index : indices)
        if (index >= 0 && index < particleSlots())
            used_[static_cast<std::size_t>(index)] = 0;
}

void RopeSolver::addRope(ParticleRope& rope) {
    if (std::find(ropes_.begin(), ropes_.end(), &rope) == ropes_.end())
        ropes_.push_back(&rope);
}

void RopeSolver::removeRope(ParticleRope& rope) {
    std::erase(ropes_, &rope);
}

void RopeSolver::step(float dt, int substeps) {
    // Written this way round so that a NaN dt is refused too.
    if (!(dt > 0))
        return;
    stepping_.clear();
    // Without a camera sleeps() returns false, so a negative margin keeps the ropes awake.
    const Camera* camera = sleepMargin >= 0 ? mainCamera_.get(scene()) : nullptr;
    for (ParticleRope* rope : ropes_)
        if (rope->isSimulated() && !sleeps(*rope, camera, dt))
            stepping_.push_back(rope);
    if (stepping_.empty())
        return;
    substeps = std::max(1, substeps);
    const float h = dt / static_cast<float>(substeps);

    // The order matters: settling uses the gathered pins and moves particles, so contacts are
    // looked for only afterwards, around the final starting positions.
    gatherPins();
    settleNewRopes(dt);
    gatherContacts(dt);
    for (int s = 0; s < substeps; ++s) {
        integrate(h);
        // Lambdas add up over the passes of one substep and must start each substep at zero.
        for (PinWork& pin : pins_)
            pin.lambda = 0;
        std::fill(stretchLambdas_.begin(), stretchLambdas_.end(), 0.0f);
        for (int it = 0; it < std::max(1, iterations); ++it) {
            for (ParticleRope* rope : stepping_) {
                solveStretch(*rope, h, it % 2 == 0);
                solveBend(*rope, h);
            }
            // Pins last but for collisions: two fixed ends further apart than the rope is long
            // stretch the rope rather than leave a pin.
            solveTethers();
            solvePins(h);
            solveContacts();
        }
        finishSubstep(h);
    }
    applyBodyImpulses(dt);
}

}  // namespace engine
