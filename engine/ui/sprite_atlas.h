#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/texture.h"
#include "engine/ui/sprite.h"

namespace engine {

/// Sprites packed in one texture, looked up by name. A resource, shared as
/// `std::shared_ptr<const SpriteAtlas>`.
class SpriteAtlas {
  public:
    explicit SpriteAtlas(std::string name, std::shared_ptr<const Texture> texture = nullptr)
        : name_(std::move(name)), texture_(std::move(texture)) {}

    const std::string& name() const { return name_; }
    const std::shared_ptr<const Texture>& texture() const { return texture_; }

    /// False (and nothing added) when a sprite of that name is already there.
    bool add(std::shared_ptr<const Sprite> sprite);
    /// The sprite named `name`, or null.
    std::shared_ptr<const Sprite> getSprite(std::string_view name) const;
    int spriteCount() const { return static_cast<int>(sprites_.size()); }
    /// In the order they were added.
    const std::vector<std::shared_ptr<const Sprite>>& sprites() const { return sprites_; }

  private:
    std::string name_;
    std::shared_ptr<const Texture> texture_;
    std::vector<std::shared_ptr<const Sprite>> sprites_;
    std::map<std::string, std::size_t, std::less<>> byName_;
};

}  // namespace engine
