// The constraint projections of one RopeSolver step.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/node.h"
#include "engine/kits/rope/particle_rope.h"
#include "engine/kits/rope/rope_solver.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

// Below this length a difference has no usable direction, so the projections skip it rather than
// divide by it.
constexpr float kTiny = 1e-7f;

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// True for a collider that holds one of the rope's active pins, and for others on the same body.
// gatherContacts leaves these out, since contacts would push the particle away from where its pin
// holds it.
bool pinnedTo(const ParticleRope& rope, const Collider* collider) {
    const Rigidbody* body = collider->attachedRigidbody();
    for (const RopePin& pin : rope.activePins()) {
        const Collider* pinned = pin.collider.get();
        if (!pinned)
            continue;
        if (pinned == collider || (body && pinned->attachedRigidbody() == body))
            return true;
    }
    return false;
}

}  // namespace

// Turns the active pins of the stepping ropes into work records for this step. Pins on one dynamic
// body share a BodyWork, so their pulls add up on it; other pins get a world target that stays
// fixed through the substeps.
void RopeSolver::gatherPins() {
    bodies_.clear();
    pins_.clear();
    const Vec3 worldGravity = PhysicsWorld::of(engine()).gravity();
    for (ParticleRope* rope : stepping_) {
        const auto& pins = rope->activePins();
        for (std::size_t k = 0; k < pins.size(); ++k) {
            const RopePin& pin = pins[k];
            Collider* collider = pin.collider.get();
            // A pin may outlast its collider or its particle's slot; such a pin is passed over.
            if (!collider || collider->isDestroying() || pin.particle < 0 ||
                pin.particle >= particleSlots() || !used_[static_cast<std::size_t>(pin.particle)])
                continue;
            PinWork work;
            work.rope = rope;
            work.pinIndex = static_cast<int>(k);
            work.particle = pin.particle;
            const auto& indices = rope->solverIndices();
            work.ropeIndex = static_cast<int>(
                std::find(indices.begin(), indices.end(), pin.particle) - indices.begin());
            work.compliance = std::max(0.0f, pin.compliance);
            work.breakThreshold = pin.breakThreshold;
            const Vec3 world = collider->node().transformPoint(pin.offset);
            Rigidbody* body = collider->attachedRigidbody();
            if (body && !body->isKinematic() && body->inWorld()) {
                auto it = std::find_if(bodies_.begin(), bodies_.end(),
                                       [body](const BodyWork& b) { return b.body == body; });
                if (it == bodies_.end()) {
                    BodyWork b;
                    b.body = body;
                    b.x = body->position();
                    // v0 keeps the starting velocity, from which applyBodyImpulses works out what
                    // the pins changed.
                    b.v = b.v0 = body->velocity();
                    b.invMass = 1.0f / body->mass();
                    b.gravity = body->useGravity() ? worldGravity : Vec3(0.0f);
                    bodies_.push_back(b);
                    it = bodies_.end() - 1;
                }
                // An index rather than a pointer, as bodies_ may move in memory while it grows.
                work.body = static_cast<int>(it - bodies_.begin());
                // The solver does not turn the body: the arm keeps its world direction for the
                // whole step, and pins act on the body as on a point mass.
                work.arm = world - it->x;
            } else {
                work.target = world;
            }
            pins_.push_back(work);
        }
    }
}

void RopeSolver::settleNewRopes(float dt) {
    std::vector<ParticleRope*> fresh;
    // Reading the flag also clears it, so a rope settles once each time it is set.
    for (ParticleRope* rope : stepping_)
        if (std::exchange(rope->needsSettling_, false))
            fresh.push_back(rope);
    if (fresh.empty())
        return;
    // Constraint passes without time passing: the particles go where the pins and spacing want
    // them and start from rest there. Bodies hold still meanwhile.
    const std::vector<ParticleRope*> all = std::exchange(stepping_, fresh);
    // The solvers work on the members, so stepping_ and pins_ are narrowed to the fresh ropes for
    // now and put back whole at the end.
    std::vector<PinWork> allPins = pins_;
    std::erase_if(pins_, [&](const PinWork& pin) {
        return std::find(fresh.begin(), fresh.end(), pin.rope) == fresh.end();
    });
    std::vector<BodyWork> bodies = bodies_;
    // With inverse mass 0, solvePins gives the whole correction to the particle.
    for (BodyWork& b : bodies_)
        b.invMass = 0;
    // A correction travels about one particle per pass.
    std::size_t longest = 0;
    for (const ParticleRope* rope : stepping_)
        longest = std::max(longest, rope->solverIndices().size());
    // 20 particles get 80 passes; 5 are raised from 20 to 32, and 200 are held at 512.
    const int passes = std::clamp(static_cast<int>(longest) * 4, 32, 512);
    for (int pass = 0; pass < passes; ++pass) {
        // Each pass starts from zero lambdas. The array is sized here because settling comes
        // before the step's first integrate.
        stretchLambdas_.assign(positions_.size(), 0.0f);
        for (PinWork& pin : pins_)
            pin.lambda = 0;
        for (ParticleRope* rope : stepping_) {
            solveStretch(*rope, dt, pass % 2 == 0);
            solveBend(*rope, dt);
        }
        solveTethers();
        solvePins(dt);
    }
    for (const ParticleRope* rope : stepping_) {
        for (int index : rope->solverIndices()) {
            const auto i = static_cast<std::size_t>(index);
            // previous_ must follow, or the move made while settling would count as motion.
            previous_[i] = positions_[i];
            velocities_[i] = Vec3(0.0f);
        }
    }
    bodies_ = std::move(bodies);
    stepping_ = all;
    pins_ = std::move(allPins);
}

void RopeSolver::gatherContacts(float dt) {
    contacts_.clear();
    PhysicsWorld& world = PhysicsWorld::of(engine());
    std::vector<SphereProbe> probes;
    std::vector<int> owners;
    for (const ParticleRope* rope : stepping_) {
        if (!rope->collisions)
            continue;
        probes.clear();
        owners.clear();
        Vec3 low(0.0f), high(0.0f);
        for (int index : rope->solverIndices()) {
            const auto i = static_cast<std::size_t>(index);
            if (!finite(positions_[i]))
                continue;
            // Covers the distance the particle may travel in the step: radius 0.05, margin 0.01
            // and 5 m/s over 0.02 s give 0.05 + 0.01 + 0.1 = 0.16 m.
            const float reach = std::max(
                radii_[i] + std::max(0.0f, collisionMargin) + glm::length(velocities_[i]) * dt,
                kTiny);
            const Vec3 lo = positions_[i] - Vec3(reach), hi = positions_[i] + Vec3(reach);
            low = probes.empty() ? lo : glm::min(low, lo);
            high = probes.empty() ? hi : glm::max(high, hi);
            // probes and owners grow together, so a contact's probe number leads back to the
            // solver index even when particles were skipped.
            probes.push_back({positions_[i], reach});
            owners.push_back(index);
        }
        if (probes.empty())
            continue;
        // One broadphase query for the whole rope; each particle is then tested against the
        // few colliders near the rope rather than searching the world on its own.
        std::vector<Collider*> near =
            world.overlapBounds(low, high, collisionLayers, QueryTriggers::Ignore);
        std::erase_if(near, [rope](const Collider* c) { return pinnedTo(*rope, c); });
        if (near.empty())
            continue;
        for (const SphereContact& c : world.sphereContacts(probes, near))
            contacts_.push_back({owners[static_cast<std::size_t>(c.probe)], c.point, c.normal});
    }
}

void RopeSolver::integrate(float h) {
    // Damping 0.5 with h = 0.0025 keeps 0.99875 of the velocity. The floor at 0 stops strong
    // damping from reversing it.
    const float keep = std::max(0.0f, 1.0f - damping * h);
    for (const ParticleRope* rope : stepping_) {
        for (int index : rope->solverIndices()) {
            const auto i = static_cast<std::size_t>(index);
            // Recorded for immovable particles too: a pin may still move them, and finishSubstep
            // takes their velocity from this.
            previous_[i] = positions_[i];
            if (invMasses_[i] <= 0)
                continue;
            velocities_[i] = (velocities_[i] + gravity * h) * keep;
            positions_[i] += velocities_[i] * h;
        }
    }
    // Bodies fall along with the ropes here, so the pins feel the weight they have to carry.
    for (BodyWork& b : bodies_) {
        b.previous = b.x;
        b.v += b.gravity * h;
        b.x += b.v * h;
    }
    stretchLambdas_.assign(positions_.size(), 0.0f);
}

// Brings each link to its rest length, pulling when too long and pushing when too short, with the
// move shared by inverse mass. Two particles of inverse mass 10 lying 0.12 apart with rest 0.1 and
// no compliance give dl = -0.02 / 20 = -0.001, so each moves 0.01 and the link is 0.1 long.
void RopeSolver::solveStretch(const ParticleRope& rope, float h, bool forward) {
    const auto& idx = rope.solverIndices();
    const int n = static_cast<int>(idx.size());
    const float rest = rope.restLength();
    const float alpha = std::max(0.0f, rope.stretchCompliance) / (h * h);
    // Plain pointers and masses read once: positions, masses and lambdas are all floats, so
    // through the vectors every store would make the compiler read the masses again.
    Vec3* const positions = positions_.data();
    const float* const invMasses = invMasses_.data();
    float* const lambdas = stretchLambdas_.data();
    for (int step = 0; step < n - 1; ++step) {
        // Each link sees the corrections of those before it, so alternating the direction carries
        // them towards both ends.
        const int k = forward ? step : n - 2 - step;
        const auto a = static_cast<std::size_t>(idx[static_cast<std::size_t>(k)]);
        const auto b = static_cast<std::size_t>(idx[static_cast<std::size_t>(k) + 1]);
        const float wa = invMasses[a], wb = invMasses[b];
        const float w = wa + wb;
        // Two immovable particles on a rigid link leave nothing to move and would divide by zero.
        if (w + alpha <= 0)
            continue;
        const Vec3 d = positions[a] - positions[b];
        const float length = glm::length(d);
        if (length < kTiny)
            continue;
        // A link is known by its first particle's solver index, which starts no other link.
        float& lambda = lambdas[a];
        const float dl = (-(length - rest) - alpha * lambda) / (w + alpha);
        lambda += dl;
        const Vec3 n1 = d / length;
        positions[a] += wa * dl * n1;
        positions[b] -= wb * dl * n1;
    }
}

void RopeSolver::solveBend(const ParticleRope& rope, float h) {
    const auto& idx = rope.solverIndices();
    const float slack = std::max(0.0f, rope.maxBending);
    const float alpha = std::max(0.0f, rope.bendCompliance) / (h * h);
    Vec3* const positions = positions_.data();
    const float* const invMasses = invMasses_.data();
    for (std::size_t k = 1; k + 1 < idx.size(); ++k) {
        const auto a = static_cast<std::size_t>(idx[k - 1]);
        const auto b = static_cast<std::size_t>(idx[k]);
        const auto c = static_cast<std::size_t>(idx[k + 1]);
        // The middle particle's distance from the three's centre grows as the rope bends.
        const float wa = invMasses[a], wb = invMasses[b], wc = invMasses[c];
        // Moving the middle particle shifts the distance by 2/3 of the move and an end by 1/3;
        // their squares give the weights 4/9 and 1/9.
        const float w = (wa + 4.0f * wb + wc) / 9.0f;
        if (w + alpha <= 0)
            continue;
        const Vec3 centre = (positions[a] + positions[b] + positions[c]) / 3.0f;
        const Vec3 d = positions[b] - centre;
        const float length = glm::length(d);
        const float violation = length - slack;
        if (violation <= 0 || length < kTiny)
            continue;
        const float dl = -violation / (w + alpha);
        const Vec3 n1 = d / length;
        positions[a] -= wa * dl * n1 / 3.0f;
        positions[b] += wb * dl * n1 * (2.0f / 3.0f);
        positions[c] -= wc * dl * n1 / 3.0f;
    }
}

void RopeSolver::solvePins(float h) {
    for (PinWork& pin : pins_) {
        const auto i = static_cast<std::size_t>(pin.particle);
        BodyWork* body = pin.body >= 0 ? &bodies_[static_cast<std::size_t>(pin.body)] : nullptr;
        // Read afresh for each pin, since an earlier pin may have just moved the same body.
        const Vec3 target = body ? body->x + pin.arm : pin.target;
        const float wp = invMasses_[i];
        const float wb = body ? body->invMass : 0.0f;
        // Neither side can be pushed, so the particle is simply placed; this is how an immovable
        // particle follows a moving collider.
        if (wp + wb <= 0) {
            positions_[i] = target;
            continue;
        }
        const Vec3 d = positions_[i] - target;
        const float length = glm::length(d);
        if (length < kTiny)
            continue;
        const float alpha = pin.compliance / (h * h);
        // For a rigid pin with a gap of 0.11 between a particle of inverse mass 10 and a body of
        // 1, dl = -0.01: the particle moves 0.1 and the body 0.01 to meet it.
        const float dl = (-length - alpha * pin.lambda) / (wp + wb + alpha);
        pin.lambda += dl;
        const Vec3 n1 = d / length;
        positions_[i] += wp * dl * n1;
        if (body)
            body->x -= wb * dl * n1;
    }
}

void RopeSolver::solveTethers() {
    // No particle may be further from a fixed pin than the rope between them is long. Plain
    // stretch constraints pass a pull along one link per pass, so a long hanging rope would
    // stretch under its own weight without this.
    for (const PinWork& pin : pins_) {
        // Only for rigid pins that never let go: a tether would take the load off a pin meant
        // to break, or to give.
        if (pin.body >= 0 || pin.compliance > 0 || std::isfinite(pin.breakThreshold))
            continue;
        const auto& idx = pin.rope->solverIndices();
        const float rest = pin.rope->restLength();
        const Vec3 anchor = pin.target;
        const int pinned = pin.ropeIndex;
        Vec3* const positions = positions_.data();
        const float* const invMasses = invMasses_.data();
        for (std::size_t k = 0; k < idx.size(); ++k) {
            const auto i = static_cast<std::size_t>(idx[k]);
            // The pinned particle has a reach of 0 and is left to solvePins.
            if (invMasses[i] <= 0 || static_cast<int>(k) == pinned)
                continue;
            // Counts links to either side of the pin: with rest 0.1, the fifth particle along may
            // be 0.5 m away, and one found at 0.6 m is brought back to 0.5. Nearer particles are
            // left alone.
            const float reach = rest * static_cast<float>(std::abs(static_cast<int>(k) - pinned));
            const Vec3 d = positions[i] - anchor;
            const float length = glm::length(d);
            if (length > reach && length > kTiny)
                positions[i] = anchor + d * (reach / length);
        }
    }
}

void RopeSolver::solveContacts() {
    const float mu = std::clamp(friction, 0.0f, 1.0f);
    for (const ContactWork& c : contacts_) {
        const auto i = static_cast<std::size_t>(c.particle);
        if (invMasses_[i] <= 0)
            continue;
        // The gap between the particle's sphere and the contact plane; negative when it has sunk
        // in. Only then is it pushed, so a contact does not pull.
        const float depth = glm::dot(positions_[i] - c.point, c.normal) - radii_[i];
        if (depth >= 0)
            continue;
        positions_[i] -= depth * c.normal;
        // Friction takes back sliding along the surface, at most in proportion to the push.
        const Vec3 moved = positions_[i] - previous_[i];
        const Vec3 slide = moved - glm::dot(moved, c.normal) * c.normal;
        const float slideLength = glm::length(slide);
        // With friction 0.3 and a push of 0.01, up to 0.003 of sliding is taken back: a slide of
        // 0.002 is cancelled in full, while one of 0.01 loses 0.003.
        if (slideLength > kTiny)
            positions_[i] -= slide * std::min(1.0f, mu * -depth / slideLength);
    }
}

void RopeSolver::finishSubstep(float h) {
    for (const ParticleRope* rope : stepping_) {
        for (int index : rope->solverIndices()) {
            const auto i = static_cast<std::size_t>(index);
            if (!finite(positions_[i])) {
                // One bad value would spread along the rope and into the physics queries.
                positions_[i] = finite(previous_[i]) ? previous_[i] : Vec3(0.0f);
                // Matching the two makes the velocity below come out as zero.
                previous_[i] = positions_[i];
            }
            // Velocity comes from the whole move of the substep, so what the constraints corrected
            // carries over into the next one.
            velocities_[i] = (positions_[i] - previous_[i]) / h;
        }
    }
    for (BodyWork& b : bodies_)
        b.v = (b.x - b.previous) / h;
    // A pin lets go when the force it needed this substep exceeds its threshold.
    for (std::size_t k = pins_.size(); k-- > 0;) {
        const PinWork& pin = pins_[k];
        // Lambda over h squared is a force: at h = 0.0025 a threshold of 100 N is passed once
        // lambda exceeds 0.000625.
        if (std::isfinite(pin.breakThreshold) &&
            std::abs(pin.lambda) / (h * h) > pin.breakThreshold) {
            ParticleRope* rope = pin.rope;
            // Copied out, as pin refers into pins_ and is no longer valid after the erase.
            const int broken = pin.pinIndex;
            rope->breakPin(broken);
            pins_.erase(pins_.begin() + static_cast<std::ptrdiff_t>(k));
            // pinIndex is a place in the rope's active pins, so the later pins of that rope move
            // down one to stay in step with it.
            for (PinWork& other : pins_)
                if (other.rope == rope && other.pinIndex > broken)
                    --other.pinIndex;
        }
    }
}

// For a body at rest with gravity -9.81 and dt 0.02, pins that keep it still leave b.v at 0, so
// the change is +0.1962 m/s, which cancels the gravity the physics step will add.
void RopeSolver::applyBodyImpulses(float dt) {
    for (const BodyWork& b : bodies_) {
        // The physics step adds gravity itself; hand over only what the pins changed.
        const Vec3 change = b.v - b.v0 - b.gravity * dt;
        if (finite(change))
            b.body->addForce(change, ForceMode::VelocityChange);
    }
}

}  // namespace engine
