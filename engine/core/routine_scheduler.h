#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {

class Component;
class Time;

/// One started routine: its owner, its stack of coroutines (a routine awaiting another pushes
/// it) and what the innermost one waits for.
struct RoutineEntry {
    RoutineScheduler* scheduler = nullptr;
    RoutineId id = 0;
    Ref<Component> owner;
    Component* ownerKey = nullptr;  // identity for stop-by-owner, valid while owner lives
    std::string name;
    std::vector<Routine::Handle> stack;
    WaitRequest wait;
    std::int64_t waitFrame = 0;
    double deadline = 0.0;
    bool running = false;
    bool stopped = false;
};

/// Runs the timed routines for the frame loop.
class RoutineScheduler {
  public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineId start(Component& owner, Routine routine, std::string name);
    void stop(Component& owner, const std::string& name);
    void stop(Component& owner, RoutineId id);
    void stopAll(Component& owner);
    void stopEverything();

    /// Frame step 6: resume routines whose wait (next frame, seconds, until) is over.
    void resumeFrameWaits();
    /// Frame step 11: resume routines waiting for the end of the frame.
    void resumeEndOfFrame();

    /// Routines alive (not finished or stopped).
    std::size_t activeCount() const;
    bool isRunning(RoutineId id) const;

    // Used by the awaiters.
    void recordWait(RoutineEntry& entry, WaitRequest request);

  private:
    void step(RoutineEntry& entry);
    void destroyStack(RoutineEntry& entry);
    /// Marks `entry` stopped and destroys its coroutines (later, if one is running now), inside a
    /// resume pass, which compacts when it ends.
    void stopEntry(RoutineEntry& entry);
    /// Stops the owner's live routines that `matches`; true when any was stopped.
    template <typename Matches>
    bool stopMatching(Component& owner, Matches matches);
    void compact();
    bool ownerGone(const RoutineEntry& entry) const;

    const Time& time_;
    std::vector<std::unique_ptr<RoutineEntry>> entries_;
    RoutineId nextId_ = 0;
    int passDepth_ = 0;
    bool needsCompact_ = false;
};

}  // namespace engine
