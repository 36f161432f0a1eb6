#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/core/math.h"
#include "engine/render/rect.h"
#include "engine/render/texture.h"

namespace engine {

/// A picture cut from a texture: its pixel rectangle (origin at the texture's lower-left
/// corner), its pivot (0..1 of the rectangle) and, for nine-slicing, its border. Shared as
/// `std::shared_ptr<const Sprite>`.
class Sprite {
  public:
    Sprite(std::string name, std::shared_ptr<const Texture> texture, const Rect& rect,
           const Vec2& pivot = Vec2(0.5f), const Vec4& border = Vec4(0.0f))
        : name_(std::move(name)),
          texture_(std::move(texture)),
          rect_(rect),
          pivot_(pivot),
          border_(border) {}

    /// "ui_gold"; the name an atlas knows it by.
    const std::string& name() const { return name_; }
    const std::shared_ptr<const Texture>& texture() const { return texture_; }
    /// Pixels of the texture.
    const Rect& rect() const { return rect_; }
    const Vec2& pivot() const { return pivot_; }
    /// Pixels of the rectangle's edges kept unstretched by a sliced image: left, bottom, right,
    /// top. Default none.
    const Vec4& border() const { return border_; }
    bool hasBorder() const { return border_ != Vec4(0.0f); }
    /// Its own size in pixels (what Image::setNativeSize gives the image).
    Vec2 size() const { return rect_.size(); }
    /// The rectangle in 0..1 texture coordinates; the whole texture when its size is unknown.
    Rect uvRect() const {
        if (!texture_ || !texture_->hasSize())
            return {0.0f, 0.0f, 1.0f, 1.0f};
        const Vec2 t(static_cast<float>(texture_->width()), static_cast<float>(texture_->height()));
        return {rect_.x / t.x, rect_.y / t.y, rect_.width / t.x, rect_.height / t.y};
    }

  private:
    std::string name_;
    std::shared_ptr<const Texture> texture_;
    Rect rect_;
    Vec2 pivot_;
    Vec4 border_;
};

}  // namespace engine
