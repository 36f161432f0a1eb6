/*
 * Keeps sprites in the order added, with a map from name to index; sprites are only ever appended,
 * so stored indexes stay right.
 */
#include "engine/ui/sprite_atlas.h"

namespace engine {

bool SpriteAtlas::add(std::shared_ptr<const Sprite> sprite) {
    if (!sprite || byName_.find(sprite->name()) != byName_.end())
        return false;
    // The size before the push is the index the sprite is about to get.
    byName_.emplace(sprite->name(), sprites_.size());
    sprites_.push_back(std::move(sprite));
    return true;
}

std::shared_ptr<const Sprite> SpriteAtlas::getSprite(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : sprites_[it->second];
}

}  // namespace engine
