/*
 * Broadcasts a call to a list of listeners and hands out a token for each that removes it again.
 * The entries live in a shared state that tokens reach through a weak pointer, so a token left
 * over from a dead event cancels nothing. Removal during a fire only sets the entry's id to 0; the
 * entry itself is erased once the outermost fire ends.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

/// Keeps one subscription alive; the listener is removed when the token dies or is reset.
class Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    // The source must end up empty: a moved-from function may still hold its target, and the old
    // token's destructor would then cancel the listener.
    Subscription(Subscription&& o) noexcept : cancel_(std::exchange(o.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            reset();
            cancel_ = std::exchange(o.cancel_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
        // The member is emptied before the call, so a second reset, or one reached from inside the
        // cancel, does nothing.
        if (cancel_)
            std::exchange(cancel_, nullptr)();
    }
    explicit operator bool() const { return static_cast<bool>(cancel_); }

  private:
    std::function<void()> cancel_;
};

/// A broadcast action with listeners. Listeners added while it fires wait for the next fire;
/// listeners removed while it fires are not called again. The event may outlive or be outlived
/// by its subscriptions.
template <class... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;

    Event() : state_(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription subscribe(Listener listener) {
        // Ids start at 1, which leaves 0 free to mark a removed entry.
        const std::uint64_t id = ++state_->nextId;
        state_->entries.push_back({id, std::move(listener)});
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id] {
            if (auto s = weak.lock())
                s->remove(id);
        });
    }

    void invoke(Args... args) {
        // A listener may destroy the event; this reference keeps the entries alive until the loop
        // ends.
        auto keep = state_;
        const std::size_t n = keep->entries.size();
        ++keep->firing;
        for (std::size_t i = 0; i < n && i < keep->entries.size(); ++i) {
            if (keep->entries[i].id == 0)
                continue;
            // Called through a copy because a listener that subscribes can make the vector
            // reallocate and move the entry being run.
            Listener copy = keep->entries[i].listener;
            copy(args...);
        }
        // Erasing inside a nested fire would shift entries under the outer loop, which walks them
        // by index.
        if (--keep->firing == 0)
            keep->compact();
    }

    std::size_t listenerCount() const {
        std::size_t n = 0;
        for (const auto& e : state_->entries)
            n += e.id != 0;
        return n;
    }
    void clear() {
        for (auto& e : state_->entries)
            e.id = 0;
        if (state_->firing == 0)
            state_->compact();
    }

  private:
    struct Entry {
        std::uint64_t id;
        Listener listener;
    };
    struct State {
        std::vector<Entry> entries;
        std::uint64_t nextId = 0;
        int firing = 0;
        void remove(std::uint64_t id) {
            for (auto& e : entries)
                if (e.id == id)
                    e.id = 0;
            if (firing == 0)
                compact();
        }
        void compact() {
            std::erase_if(entries, [](const Entry& e) { return e.id == 0; });
        }
    };
    std::shared_ptr<State> state_;
};

}  // namespace engine
