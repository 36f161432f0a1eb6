#include "engine/core/routine_scheduler.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// Deadlines within this much of the frame time count as reached, so that a wait of 0.5 s at
// 60 frames per second ends on frame 30 whatever the rounding of the summed frame times.
constexpr double kDeadlineSlack = 1e-6;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    stopEverything();
}

bool RoutineScheduler::ownerGone(const RoutineEntry& e) const {
    const Component* c = e.owner.get();
    return !c || c->isDestroying() || !c->sceneObject().activeInHierarchy();
}

RoutineId RoutineScheduler::start(Component& owner, Routine routine, std::string name) {
    if (!routine)
        return 0;
    if (owner.isDestroying() || !owner.sceneObject().activeInHierarchy())
        return 0;
    auto entry = std::make_unique<RoutineEntry>();
    entry->scheduler = this;
    entry->id = ++nextId_;
    entry->owner = Ref<Component>(&owner);
    entry->ownerKey = &owner;
    entry->name = std::move(name);
    Routine::Handle h = routine.release();
    h.promise().entry = entry.get();
    entry->stack.push_back(h);
    RoutineEntry& e = *entry;
    const RoutineId id = e.id;
    entries_.push_back(std::move(entry));
    // Runs synchronously up to its first wait.
    step(e);
    return id;
}

void RoutineScheduler::recordWait(RoutineEntry& e, WaitRequest request) {
    e.wait = std::move(request);
    e.waitFrame = time_.frameCount();
    e.deadline = time_.time() + static_cast<double>(e.wait.seconds);
}

void RoutineScheduler::step(RoutineEntry& e) {
    // `e` stays alive through this call: entries are only freed by compact(), never inside a
    // pass, and start() does not compact.
    ++passDepth_;
    e.running = true;
    while (!e.stack.empty() && !e.stopped) {
        Routine::Handle top = e.stack.back();
        top.resume();
        if (!top.done())
            break;  // waiting
        std::exception_ptr error = top.promise().error;
        e.stack.pop_back();
        top.destroy();
        if (error) {
            e.running = false;
            e.stopped = true;
            destroyStack(e);
            needsCompact_ = true;
            --passDepth_;
            std::rethrow_exception(error);
        }
        // The awaiting parent (if any) goes on now.
    }
    e.running = false;
    if (e.stopped || e.stack.empty()) {
        e.stopped = true;
        destroyStack(e);
        needsCompact_ = true;
    }
    --passDepth_;
    if (passDepth_ == 0)
        compact();
}

void RoutineScheduler::destroyStack(RoutineEntry& e) {
    if (e.running)
        return;  // destroyed once the running frame returns
    while (!e.stack.empty()) {
        e.stack.back().destroy();
        e.stack.pop_back();
    }
}

void RoutineScheduler::stopEntry(RoutineEntry& e) {
    e.stopped = true;
    destroyStack(e);
    needsCompact_ = true;
}

template <typename Matches>
bool RoutineScheduler::stopMatching(Component& owner, Matches matches) {
    bool any = false;
    for (auto& e : entries_) {
        if (!e->stopped && e->ownerKey == &owner && matches(*e)) {
            e->stopped = true;
            destroyStack(*e);
            any = true;
        }
    }
    // Only now: a coroutine's locals destroyed above may stop routines themselves, and must
    // not compact the list this loop walks.
    if (any)
        needsCompact_ = true;
    return any;
}

void RoutineScheduler::stop(Component& owner, const std::string& name) {
    stopMatching(owner, [&name](const RoutineEntry& e) { return e.name == name; });
    if (passDepth_ == 0)
        compact();
}

void RoutineScheduler::stop(Component& owner, RoutineId id) {
    stopMatching(owner, [id](const RoutineEntry& e) { return e.id == id; });
    if (passDepth_ == 0)
        compact();
}

void RoutineScheduler::stopAll(Component& owner) {
    if (stopMatching(owner, [](const RoutineEntry&) { return true; }) && passDepth_ == 0)
        compact();
}

void RoutineScheduler::stopEverything() {
    for (auto& e : entries_) {
        e->stopped = true;
        destroyStack(*e);
    }
    needsCompact_ = true;
    if (passDepth_ == 0)
        compact();
}

void RoutineScheduler::resumeFrameWaits() {
    const std::int64_t frame = time_.frameCount();
    const double now = time_.time();
    ++passDepth_;
    const std::size_t n = entries_.size();  // routines started during the pass wait a frame
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *entries_[i];
        if (e.stopped)
            continue;
        if (ownerGone(e)) {
            stopEntry(e);
            continue;
        }
        if (e.waitFrame >= frame)
            continue;
        bool ready = false;
        switch (e.wait.kind) {
            case WaitKind::NextFrame:
                ready = true;
                break;
            case WaitKind::Seconds:
                ready = now + kDeadlineSlack >= e.deadline;
                break;
            case WaitKind::Until:
                ready = !e.wait.predicate || e.wait.predicate();
                break;
            case WaitKind::EndOfFrame:
                break;
        }
        if (ready && !e.stopped)
            step(e);
    }
    --passDepth_;
    compact();
}

void RoutineScheduler::resumeEndOfFrame() {
    ++passDepth_;
    // Only those already waiting when the pass begins; a routine that waits for the end of
    // the frame again from here goes on at the end of the next frame.
    std::vector<RoutineId> ready;
    for (auto& e : entries_)
        if (!e->stopped && e->wait.kind == WaitKind::EndOfFrame)
            ready.push_back(e->id);
    std::size_t cursor = 0;
    for (std::size_t i = 0; i < entries_.size() && cursor < ready.size(); ++i) {
        RoutineEntry& e = *entries_[i];
        if (e.id != ready[cursor])
            continue;
        ++cursor;
        if (e.stopped)
            continue;
        if (ownerGone(e)) {
            stopEntry(e);
            continue;
        }
        step(e);
    }
    --passDepth_;
    compact();
}

void RoutineScheduler::compact() {
    if (!needsCompact_ || passDepth_ > 0)
        return;
    std::erase_if(entries_, [](const std::unique_ptr<RoutineEntry>& e) {
        return e->stopped && !e->running && e->stack.empty();
    });
    needsCompact_ = false;
}

std::size_t RoutineScheduler::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->stopped; }));
}

bool RoutineScheduler::isRunning(RoutineId id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return e->id == id && !e->stopped; });
}

}  // namespace engine
