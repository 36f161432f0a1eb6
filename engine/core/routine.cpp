/*
 * Ties coroutine frames to the scheduler: an awaited routine is pushed onto its caller's entry and
 * run at once, a timed wait is recorded in that entry, and the free functions forward to the
 * routine scheduler of the owner's engine.
 */
#include "engine/core/routine.h"

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/routine_scheduler.h"

namespace engine {

bool Routine::Awaiter::await_suspend(Handle parent) {
    RoutineEntry* entry = parent.promise().entry;
    child.promise().entry = entry;
    // Pushed before the resume, so that a routine the child itself awaits lands above it.
    entry->stack.push_back(child);
    child.resume();
    if (!child.done())
        return true;
    // Finished without waiting: the caller goes on at once.
    entry->stack.pop_back();
    // Copied out first, since the promise holding it dies with the frame.
    std::exception_ptr error = child.promise().error;
    child.destroy();
    child = nullptr;
    if (error)
        std::rethrow_exception(error);
    return false;
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    RoutineEntry* entry = h.promise().entry;
    entry->scheduler->recordWait(*entry, std::move(request));
}

RoutineId startRoutine(Component& owner, Routine routine, std::string name) {
    return owner.engine().routines().start(owner, std::move(routine), std::move(name));
}

void stopRoutine(Component& owner, const std::string& name) {
    owner.engine().routines().stop(owner, name);
}

void stopRoutine(Component& owner, RoutineId id) {
    owner.engine().routines().stop(owner, id);
}

void stopAllRoutines(Component& owner) {
    owner.engine().routines().stopAll(owner);
}

}  // namespace engine
