/*
 * Ties one rope to its particles in a RopeSolver, using indices_ to turn the rope's own particle
 * numbers into solver indices. Waking finds or adds a solver, then builds a blueprint from the
 * content fields or allocates from one assigned earlier. Pins store solver indices, so they hold
 * only for the current allocation and are cleared when the blueprint is replaced.
 */
#include "engine/kits/rope/particle_rope.h"

#include <limits>
#include <utility>

#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/kits/rope/rope_solver.h"

namespace engine {

ParticleRope::~ParticleRope() = default;

RopeSolver* ParticleRope::solver() const {
    return solver_.get();
}

int ParticleRope::solverIndex(int particle) const {
    if (particle < 0 || particle >= particleCount())
        return -1;
    return indices_[static_cast<std::size_t>(particle)];
}

Vec3 ParticleRope::particlePosition(int particle) const {
    const int index = solverIndex(particle);
    if (index < 0 || !solver_)
        return Vec3(0.0f);
    return solver_->positions_[static_cast<std::size_t>(index)];
}

float ParticleRope::particleRadius(int particle) const {
    const int index = solverIndex(particle);
    if (index < 0 || !solver_)
        return 0.0f;
    return solver_->radii_[static_cast<std::size_t>(index)];
}

float ParticleRope::currentLength() const {
    float length = 0;
    for (int i = 1; i < particleCount(); ++i)
        length += glm::length(particlePosition(i) - particlePosition(i - 1));
    return length;
}

bool ParticleRope::isSimulated() const {
    return isActiveAndEnabled() && solver_ && !indices_.empty();
}

void ParticleRope::setBlueprint(std::shared_ptr<const RopeBlueprint> blueprint) {
    // The old particles must go back first, because allocate does nothing while indices_ still has
    // entries.
    release();
    pinConstraints_.clear();
    activePins_.clear();
    blueprint_ = std::move(blueprint);
    allocate();
}

void ParticleRope::markPinConstraintsChanged() {
    needsSettling_ = true;
    activePins_.clear();
    for (const RopePinBatch& batch : pinConstraints_.batches()) {
        for (int i = 0; i < batch.activeConstraintCount(); ++i) {
            const RopePin& pin = batch.pins()[static_cast<std::size_t>(i)];
            bool ours = false;
            // A pin whose particle is -1, which solverIndex returns for a number out of range,
            // matches nothing here and is skipped.
            for (int index : indices_)
                ours = ours || index == pin.particle;
            if (ours)
                activePins_.push_back(pin);
        }
    }
}

// Erases from the applied list only, so the pin stays in pinConstraints_. Later pins move down by
// one, which matters to a caller that is looping over them.
void ParticleRope::breakPin(int index) {
    if (index >= 0 && index < static_cast<int>(activePins_.size()))
        activePins_.erase(activePins_.begin() + index);
}

void ParticleRope::awake() {
    ensureSolver();
    if (!blueprint_ && points.size() >= 2)
        buildFromFields();
    else
        allocate();
}

void ParticleRope::onEnable() {
    ensureSolver();
    if (indices_.empty())
        allocate();
    else
        layOut();
}

void ParticleRope::onDestroy() {
    release();
    if (RopeSolver* s = solver_.get())
        s->removeRope(*this);
    solver_ = nullptr;
}

// Called from both awake and onEnable; the early return keeps the rope from being added to its
// solver twice.
void ParticleRope::ensureSolver() {
    if (solver_)
        return;
    RopeSolver* found = sceneObject().getComponentInParent<RopeSolver>(true);
    if (!found)
        found = &sceneObject().addComponent<RopeSolver>();
    solver_ = found;
    found->addRope(*this);
}

void ParticleRope::allocate() {
    // A blueprint assigned before the rope wakes stops here for lack of a solver, and awake
    // allocates it later.
    if (!solver_ || !blueprint_ || !indices_.empty() || blueprint_->activeParticleCount() == 0)
        return;
    indices_ = solver_->allocate(blueprint_->activeParticleCount(), blueprint_->invMasses(),
                                 blueprint_->radii());
    restLength_ = blueprint_->restLength();
    layOut();
}

void ParticleRope::release() {
    if (RopeSolver* s = solver_.get())
        s->release(indices_);
    indices_.clear();
    restLength_ = 0;
}

void ParticleRope::layOut() {
    if (!solver_ || !blueprint_)
        return;
    needsSettling_ = true;
    asleep_ = false;
    outOfViewTime_ = 0;
    const auto& local = blueprint_->positions();
    for (std::size_t i = 0; i < indices_.size() && i < local.size(); ++i)
        solver_->setParticle(indices_[i], node().transformPoint(local[i]), Vec3(0.0f));
}

void ParticleRope::buildFromFields() {
    auto built = std::make_shared<RopeBlueprint>(resolution);
    for (const Vec3& p : points)
        built->path().addControlPoint(p, Vec3(0.0f), Vec3(0.0f), kUp, particleMass, particleMass,
                                      thickness, 0, Color(1.0f), {});
    built->path().flushEvents();
    built->generate();
    setBlueprint(built);

    // Pins have to follow setBlueprint, which clears existing pins and allocates the particles
    // that solverIndex looks up.
    RopePinBatch batch;
    for (const RopePinDef& def : pins) {
        // With 11 particles, -1 becomes 10, the last one, while -20 becomes -9, which is out of
        // range and ends up skipped.
        const int particle = def.particle < 0 ? particleCount() + def.particle : def.particle;
        batch.addPin(solverIndex(particle), def.collider.get(), def.offset, Quat(1, 0, 0, 0), 0.0f,
                     0.0f, std::numeric_limits<float>::infinity());
    }
    // markPinConstraintsChanged reads only the active pins of a batch, so all of them are made
    // active first.
    batch.setActiveConstraintCount(batch.constraintCount());
    pinConstraints_.addBatch(std::move(batch));
    markPinConstraintsChanged();
}

}  // namespace engine
