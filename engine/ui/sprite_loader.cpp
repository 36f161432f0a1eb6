/*
 * Turns a content name into a sprite from one of three sources: an entry of an atlas, a sprite
 * description file, or a bare texture used whole. loadSprite() tries them in that order and treats
 * a missing sprite as an error, while findSprite() first checks that the files exist and returns
 * null if they don't. readSprite() does the reading and checking shared by description files and
 * atlas entries.
 */
#include "engine/ui/sprite_loader.h"

#include "engine/assets/content_error.h"
#include "engine/assets/content_library.h"
#include "engine/render/resource_reader.h"
#include "engine/render/texture.h"
#include "engine/ui/sprite_atlas.h"

namespace engine {

namespace {

constexpr std::string_view kSpriteExtension = ".sprite.json";
// Splits an atlas name from a sprite name: "ui/icons#coin" is the sprite "coin" in the atlas
// "ui/icons". A name containing it is never looked up as a sprite file or texture.
constexpr char kAtlasSeparator = '#';

}  // namespace

// The texture must not be null, as its size is the limit the rect is checked against. Without a
// rect the sprite covers the whole texture, unless rectRequired makes that an error.
std::shared_ptr<const Sprite> readSprite(ResourceReader& reader, const ContentJson& object,
                                         std::string name,
                                         const std::shared_ptr<const Texture>& texture,
                                         bool rectRequired) {
    const Rect whole{0.0f, 0.0f, static_cast<float>(texture->width()),
                     static_cast<float>(texture->height())};
    Rect rect = whole;
    if (rectRequired)
        reader.requireKey(object, "rect");
    if (object.contains("rect")) {
        const Vec4 r = reader.read<Vec4>(object, "rect");
        rect = {r.x, r.y, r.z, r.w};
        // Touching the far edge is allowed: in a texture 128 wide, x 64 with width 64 ends at 128
        // and passes, while x 65 ends at 129 and fails.
        const bool inside = rect.width > 0.0f && rect.height > 0.0f && rect.x >= 0.0f &&
                            rect.y >= 0.0f && rect.x + rect.width <= whole.width &&
                            rect.y + rect.height <= whole.height;
        if (!inside) {
            auto scope = reader.field("rect");
            reader.fail(ContentError::Kind::BadValue, "the rect is not inside the " +
                                                          std::to_string(texture->width()) + " x " +
                                                          std::to_string(texture->height()) +
                                                          " texture \"" + texture->name() + "\"");
        }
    }
    Vec2 pivot(0.5f);
    if (object.contains("pivot"))
        pivot = reader.read<Vec2>(object, "pivot");
    Vec4 border(0.0f);
    if (object.contains("border")) {
        // Left, bottom, right, top: the edges a nine-sliced image keeps unstretched.
        border = reader.read<Vec4>(object, "border");
        // Opposite edges may meet but not overlap. In a rect 64 wide, left 32 and right 32 fit,
        // while left 40 and right 30 make 70 and are refused.
        const bool fits = border.x >= 0.0f && border.y >= 0.0f && border.z >= 0.0f &&
                          border.w >= 0.0f && border.x + border.z <= rect.width &&
                          border.y + border.w <= rect.height;
        if (!fits) {
            auto scope = reader.field("border");
            reader.fail(ContentError::Kind::BadValue,
                        "the border must be 0 or more and fit inside the sprite's rect");
        }
    }
    return std::make_shared<const Sprite>(std::move(name), texture, rect, pivot, border);
}

std::shared_ptr<const Sprite> loadSprite(ContentLibrary& library, const std::string& name) {
    // Splits at the last separator, so "a#b#c" means the sprite "c" in the atlas "a#b".
    if (const auto hash = name.rfind(kAtlasSeparator); hash != std::string::npos) {
        const std::string atlasName = name.substr(0, hash);
        const std::string spriteName = name.substr(hash + 1);
        auto atlas = library.load<SpriteAtlas>(atlasName);
        if (auto sprite = atlas->getSprite(spriteName))
            return sprite;
        throw ContentError(ContentError::Kind::MissingResource,
                           library.fileLabel(atlasName, ".atlas.json"), "", "",
                           "the atlas has no sprite \"" + spriteName + "\"");
    }
    // A description file takes precedence over a plain texture of the same name, and without a
    // texture key it uses that texture.
    if (library.exists(name, kSpriteExtension)) {
        ResourceReader reader(library, name, kSpriteExtension);
        const ContentJson& json = reader.json();
        reader.requireObject(json);
        reader.checkKeys(json, {"texture", "rect", "pivot", "border"});
        auto texture = json.contains("texture")
                           ? reader.read<std::shared_ptr<const Texture>>(json, "texture")
                           : library.load<Texture>(name);
        // The sprite is named by the last part of the path: "ui/gold" gives "gold". With no slash,
        // npos + 1 wraps round to 0 and the whole name is kept.
        const std::string own = name.substr(name.rfind('/') + 1);
        return readSprite(reader, json, own, texture, false);
    }
    auto texture = library.load<Texture>(name);
    const std::string own = name.substr(name.rfind('/') + 1);
    return std::make_shared<const Sprite>(own, texture,
                                          Rect{0.0f, 0.0f, static_cast<float>(texture->width()),
                                               static_cast<float>(texture->height())});
}

// Null stands for absence alone: no atlas file, no such entry in the atlas, or neither a
// description nor a PNG. Whatever load() does with a file that exists but has bad contents is
// passed on to the caller.
std::shared_ptr<const Sprite> findSprite(ContentLibrary& library, std::string_view name) {
    const std::string text(name);
    if (const auto hash = text.rfind(kAtlasSeparator); hash != std::string::npos) {
        const std::string atlasName = text.substr(0, hash);
        if (!library.exists(atlasName, ".atlas.json"))
            return nullptr;
        return library.load<SpriteAtlas>(atlasName)->getSprite(text.substr(hash + 1));
    }
    if (!library.exists(text, kSpriteExtension) && !library.exists(text, ".png"))
        return nullptr;
    return library.load<Sprite>(text);
}

}  // namespace engine
