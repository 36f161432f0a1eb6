#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace engine {

class Component;

/// The clicks of one button as a stream of listeners, each tied to the component that listens.
/// A listener is called for every click until its owner is destroyed (from the moment its
/// destruction is asked for) or its token is reset or dropped. Listeners added during a click
/// hear the next one; listeners removed during a click are not called again. The stream may
/// outlive or be outlived by its tokens.
class ClickStream {
  public:
    ClickStream();
    ClickStream(const ClickStream&) = delete;
    ClickStream& operator=(const ClickStream&) = delete;

    /// Keep the token (usually as a member of `owner`): dropping it unsubscribes.
    [[nodiscard]] Subscription subscribe(Component& owner, std::function<void()> listener);
    /// Calls every listener whose owner is still there, in subscription order.
    void fire();
    /// Listeners that would hear a click now.
    std::size_t listenerCount() const;

  private:
    struct Entry {
        std::uint64_t id;
        Ref<Component> owner;
        std::function<void()> listener;
    };
    struct State {
        std::vector<Entry> entries;
        std::uint64_t nextId = 0;
        int firing = 0;
        void remove(std::uint64_t id);
        void compact();
    };
    static bool listening(const Entry& entry);

    std::shared_ptr<State> state_;
};

}  // namespace engine
