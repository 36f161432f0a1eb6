/*
 * Stores a material's properties in one table per type, with keywords in a set and override tags
 * in a table of their own. Setters go through put, which overwrites or inserts, while most getters
 * go through get, which turns a missing key into an empty value. Lookups take a string_view
 * directly, since the containers compare with std::less<>, so reading a property builds no key
 * string.
 */
#include "engine/render/material.h"

namespace engine {

namespace {

template <class Map, class V>
void put(Map& map, std::string_view key, V value) {
    // Searching first means that overwriting a property allocates no key; a std::string is made
    // only for a new one.
    if (auto it = map.find(key); it != map.end())
        it->second = std::move(value);
    else
        map.emplace(std::string(key), std::move(value));
}

template <class Map>
typename Map::mapped_type get(const Map& map, std::string_view key) {
    auto it = map.find(key);
    // The braces value-initialise the result: 0 for numbers, null for a texture pointer.
    return it == map.end() ? typename Map::mapped_type{} : it->second;
}

}  // namespace

void Material::setFloat(std::string_view property, float value) {
    put(floats_, property, value);
}
float Material::getFloat(std::string_view property) const {
    return get(floats_, property);
}
bool Material::hasFloat(std::string_view property) const {
    return floats_.find(property) != floats_.end();
}

void Material::setInt(std::string_view property, int value) {
    put(ints_, property, value);
}
int Material::getInt(std::string_view property) const {
    return get(ints_, property);
}
bool Material::hasInt(std::string_view property) const {
    return ints_.find(property) != ints_.end();
}

void Material::setColor(std::string_view property, const Color& value) {
    put(colors_, property, value);
}
Color Material::getColor(std::string_view property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color(0.0f) : it->second;
}
bool Material::hasColor(std::string_view property) const {
    return colors_.find(property) != colors_.end();
}

void Material::setTexture(std::string_view property, std::shared_ptr<const Texture> texture) {
    // Null is never stored, so hasTexture returning true means getTexture gives a real texture.
    // Removing a property that was not set does nothing.
    if (!texture) {
        if (auto it = textures_.find(property); it != textures_.end())
            textures_.erase(it);
        return;
    }
    put(textures_, property, std::move(texture));
}
std::shared_ptr<const Texture> Material::getTexture(std::string_view property) const {
    return get(textures_, property);
}
bool Material::hasTexture(std::string_view property) const {
    return textures_.find(property) != textures_.end();
}

bool Material::hasProperty(std::string_view property) const {
    return hasFloat(property) || hasInt(property) || hasColor(property) || hasTexture(property);
}

Color Material::color() const {
    // Differs from getColor("_Color") only when the property is missing: white here, 0 there.
    auto it = colors_.find(std::string_view("_Color"));
    return it == colors_.end() ? Color(1.0f) : it->second;
}

void Material::enableKeyword(std::string_view keyword) {
    // emplace may build a string before it finds the duplicate; looking first avoids that for a
    // keyword already enabled.
    if (keywords_.find(keyword) == keywords_.end())
        keywords_.emplace(keyword);
}
void Material::disableKeyword(std::string_view keyword) {
    if (auto it = keywords_.find(keyword); it != keywords_.end())
        keywords_.erase(it);
}
bool Material::isKeywordEnabled(std::string_view keyword) const {
    return keywords_.find(keyword) != keywords_.end();
}
std::vector<std::string> Material::enabledKeywords() const {
    // The set's own order makes the list sorted and free of duplicates.
    return {keywords_.begin(), keywords_.end()};
}

void Material::setOverrideTag(std::string_view tag, std::string value) {
    put(tags_, tag, std::move(value));
}
std::string Material::getTag(std::string_view tag, std::string_view fallback) const {
    auto it = tags_.find(tag);
    // A tag stored with an empty value is returned empty; the fallback serves only tags that were
    // never set.
    return it == tags_.end() ? std::string(fallback) : it->second;
}

}  // namespace engine
