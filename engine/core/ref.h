#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "engine/core/object.h"

namespace engine {

/// A handle to an `Object` that empties when the object is destroyed: `if (ref)` is false from the
/// moment the engine tears the target down. Copying is cheap (one counter, single thread).
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { attach(target ? static_cast<const Object*>(target) : nullptr); }
    Ref(T& target) : Ref(&target) {}
    Ref(const Ref& other) { attachSlot(other.slot_); }
    Ref(Ref&& other) noexcept : slot_(std::exchange(other.slot_, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}
    ~Ref() { release(); }

    Ref& operator=(const Ref& other) {
        if (this != &other) {
            RefSlot* s = other.slot_;
            if (s)
                ++s->holders;
            release();
            slot_ = s;
        }
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            release();
            slot_ = std::exchange(other.slot_, nullptr);
        }
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        release();
        return *this;
    }

    /// The target, or nullptr once it is destroyed. Valid for the duration of one call only.
    T* get() const {
        if (!slot_ || !slot_->target)
            return nullptr;
        return static_cast<T*>(slot_->target);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    void reset() { release(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

  private:
    void attach(const Object* target) {
        if (!target)
            return;
        attachSlot(const_cast<Object*>(target)->refSlot());
    }
    void attachSlot(RefSlot* s) {
        slot_ = s;
        if (slot_)
            ++slot_->holders;
    }
    void release() {
        if (slot_ && --slot_->holders == 0)
            delete slot_;
        slot_ = nullptr;
    }

    RefSlot* slot_ = nullptr;
};

}  // namespace engine
