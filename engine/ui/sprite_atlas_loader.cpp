/*
 * Reads an atlas description into a SpriteAtlas: it settles the one texture all entries share,
 * then turns each entry into a sprite through readSprite().
 */
#include "engine/ui/sprite_atlas_loader.h"

#include "engine/render/resource_reader.h"
#include "engine/render/texture.h"
#include "engine/ui/sprite_loader.h"

namespace engine {

std::shared_ptr<const SpriteAtlas> loadSpriteAtlas(ContentLibrary& library,
                                                   const std::string& name) {
    ResourceReader reader(library, name, ".atlas.json");
    const ContentJson& json = reader.json();
    reader.requireObject(json);
    reader.checkKeys(json, {"texture", "sprites"});
    reader.requireKey(json, "sprites");
    auto texture = json.contains("texture")
                       ? reader.read<std::shared_ptr<const Texture>>(json, "texture")
                       : library.load<Texture>(name);

    auto atlas = std::make_shared<SpriteAtlas>(name, texture);
    const ContentJson& sprites = json.at("sprites");
    // This scope and the one per entry stay open while an entry is read, so that an error names
    // its place, such as sprites[2].rect.
    auto list = reader.field("sprites");
    reader.requireArray(sprites);
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        auto item = reader.field(i);
        const ContentJson& entry = sprites[i];
        reader.requireObject(entry);
        reader.checkKeys(entry, {"name", "rect", "pivot", "border"});
        reader.requireKey(entry, "name");
        std::string spriteName = reader.read<std::string>(entry, "name");
        // Checked here because add() would merely return false for a repeated name, and its result
        // isn't looked at below.
        if (atlas->getSprite(spriteName)) {
            auto scope = reader.field("name");
            reader.fail(ContentError::Kind::BadValue,
                        "a second sprite named \"" + spriteName + "\"");
        }
        // The final true makes rect compulsory: an entry without one would otherwise cover the
        // whole texture.
        atlas->add(readSprite(reader, entry, std::move(spriteName), texture, true));
    }
    return atlas;
}

}  // namespace engine
