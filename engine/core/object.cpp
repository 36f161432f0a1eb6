#include "engine/core/object.h"

namespace engine {

Object::~Object() {
    invalidateRefs();
}

RefSlot* Object::makeRefSlot() {
    // invalidateRefs leaves slot_ empty: a torn-down object hands out no record.
    if (invalidated_)
        return nullptr;
    slot_ = new RefSlot{this, 1};
    return slot_;
}

void Object::invalidateRefs() {
    invalidated_ = true;
    if (!slot_)
        return;
    slot_->target = nullptr;
    if (--slot_->holders == 0)
        delete slot_;
    slot_ = nullptr;
}

}  // namespace engine
