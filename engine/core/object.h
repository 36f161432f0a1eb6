#pragma once

#include <cstdint>

namespace engine {

/// The liveness record shared by an object and every handle to it. It outlives the object while
/// handles remain, so a handle can tell that its target is gone.
struct RefSlot {
    class Object* target = nullptr;
    std::uint32_t holders = 0;
};

/// Base of everything a `Ref` can point to (scene objects, nodes, components, resources).
class Object {
  public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    /// The shared liveness record, made on first use. Every Ref made from a pointer asks (the
    /// contact events make several per touching pair and step): the common case stays inline.
    RefSlot* refSlot() { return slot_ ? slot_ : makeRefSlot(); }
    /// Empties every handle to this object now; the object itself stays valid until deleted.
    void invalidateRefs();
    /// False once `invalidateRefs` ran.
    bool refsValid() const { return !invalidated_; }

  private:
    RefSlot* makeRefSlot();

    RefSlot* slot_ = nullptr;
    bool invalidated_ = false;
};

}  // namespace engine
