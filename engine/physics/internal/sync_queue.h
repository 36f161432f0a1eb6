#pragma once

// Private to engine/physics: the slots that changed since the last sync.

#include <algorithm>
#include <vector>

namespace engine {

/// Slots (ColliderSlot or BodySlot: `queuedAt` and `index` members) waiting for the next sync,
/// each at most once. A slot that leaves the world is dropped in place, so nothing dangles.
template <class Slot>
class SyncQueue {
  public:
    void push(Slot& slot) {
        if (slot.queuedAt >= 0)
            return;
        slot.queuedAt = static_cast<int>(items_.size());
        items_.push_back(&slot);
    }
    void drop(Slot& slot) {
        if (slot.queuedAt < 0)
            return;
        items_[static_cast<std::size_t>(slot.queuedAt)] = nullptr;
        slot.queuedAt = -1;
    }
    bool empty() const { return items_.empty(); }

    /// Moves every waiting slot into `out` in the order of the scene's own list, the order a
    /// walk over every slot would visit them in: Bullet's results depend on the order objects
    /// are added and updated, so a sync must not depend on the order the changes came in.
    void takeInOrder(std::vector<Slot*>& out) {
        out.clear();
        for (Slot* s : items_) {
            if (!s)
                continue;
            s->queuedAt = -1;
            out.push_back(s);
        }
        items_.clear();
        const auto byIndex = [](const Slot* a, const Slot* b) { return a->index < b->index; };
        // Most frames the same few slots move in the same order, already the list's.
        if (!std::is_sorted(out.begin(), out.end(), byIndex))
            std::sort(out.begin(), out.end(), byIndex);
    }

  private:
    std::vector<Slot*> items_;
};

}  // namespace engine
