#include "engine/kits/rope/rope_fixed_updater.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/kits/rope/rope_solver.h"

namespace engine {

void RopeFixedUpdater::fixedUpdate() {
    std::erase_if(solvers_, [](const Ref<RopeSolver>& s) { return !s; });
    const float dt = engine().time().fixedDeltaTime();
    // A copy: a solver may be added while ropes react to the step.
    const std::vector<Ref<RopeSolver>> solvers = solvers_;
    for (const Ref<RopeSolver>& solver : solvers)
        if (solver && solver->isActiveAndEnabled())
            solver->step(dt, substeps);
}

}  // namespace engine
