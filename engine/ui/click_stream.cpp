/*
 * Calls click listeners while letting them subscribe, unsubscribe or destroy the stream from
 * inside the call. The list lives in a shared State, which tokens hold weakly and a running fire()
 * holds strongly. During a fire, removed entries are only marked with id 0; compact() erases them
 * once the outermost fire ends, so indices stay valid.
 */
#include "engine/ui/click_stream.h"

#include <algorithm>

#include "engine/core/component.h"

namespace engine {

ClickStream::ClickStream() : state_(std::make_shared<State>()) {}

bool ClickStream::listening(const Entry& entry) {
    return entry.id != 0 && entry.owner && !entry.owner->isDestroying();
}

void ClickStream::State::remove(std::uint64_t id) {
    for (Entry& e : entries)
        if (e.id == id)
            e.id = 0;
    if (firing == 0)
        compact();
}

void ClickStream::State::compact() {
    std::erase_if(entries, [](const Entry& e) { return !listening(e); });
}

Subscription ClickStream::subscribe(Component& owner, std::function<void()> listener) {
    // Ids start at 1, which leaves 0 free to mark a removed entry.
    const std::uint64_t id = ++state_->nextId;
    state_->entries.push_back({id, Ref<Component>(&owner), std::move(listener)});
    std::weak_ptr<State> weak = state_;
    return Subscription([weak, id] {
        if (auto s = weak.lock())
            s->remove(id);
    });
}

void ClickStream::fire() {
    // The stream itself may go (its button destroyed by a listener): only `keep` is used below.
    auto keep = state_;
    const std::size_t count = keep->entries.size();
    ++keep->firing;
    for (std::size_t i = 0; i < count && i < keep->entries.size(); ++i) {
        if (!listening(keep->entries[i]))
            continue;
        // Copied because a listener that subscribes can reallocate entries while this one is
        // running.
        std::function<void()> call = keep->entries[i].listener;
        call();
    }
    if (--keep->firing == 0)
        keep->compact();
}

std::size_t ClickStream::listenerCount() const {
    return static_cast<std::size_t>(
        std::count_if(state_->entries.begin(), state_->entries.end(), listening));
}

}  // namespace engine
