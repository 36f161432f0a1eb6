#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

/// How a shader draws a surface: the shader's name and the values it reads, by property name
/// ("_Color", "_Mode", "_SrcBlend", "_MainTex"), shader keywords ("_ALPHABLEND_ON"), a render
/// queue and tags ("RenderType"). A plain value: copying makes an independent material. Shared
/// between renderers through `std::shared_ptr<const Material>`; a renderer's own instance is a
/// `std::shared_ptr<Material>` (see Renderer::material).
///
/// Floats, ints, colours and textures are separate tables: an int "_ZWrite" and a float "_ZWrite"
/// are two properties. Reading a property that was never set gives 0 (black, no texture).
class Material {
  public:
    /// The render queue meaning "the shader's own".
    static constexpr int kShaderQueue = -1;

    Material() = default;
    explicit Material(std::string shader) : shader_(std::move(shader)) {}

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    /// "Standard" unless content names another.
    const std::string& shader() const { return shader_; }
    void setShader(std::string shader) { shader_ = std::move(shader); }

    // Properties ------------------------------------------------------------------------------
    void setFloat(std::string_view property, float value);
    float getFloat(std::string_view property) const;
    bool hasFloat(std::string_view property) const;

    void setInt(std::string_view property, int value);
    int getInt(std::string_view property) const;
    bool hasInt(std::string_view property) const;

    void setColor(std::string_view property, const Color& value);
    Color getColor(std::string_view property) const;
    bool hasColor(std::string_view property) const;

    /// A null texture removes the property.
    void setTexture(std::string_view property, std::shared_ptr<const Texture> texture);
    std::shared_ptr<const Texture> getTexture(std::string_view property) const;
    bool hasTexture(std::string_view property) const;

    /// True when any table has the property.
    bool hasProperty(std::string_view property) const;

    /// "_Color"; white when the material has none (the standard shader's default).
    Color color() const;
    void setColor(const Color& value) { setColor("_Color", value); }
    /// "_MainTex".
    std::shared_ptr<const Texture> mainTexture() const { return getTexture("_MainTex"); }
    void setMainTexture(std::shared_ptr<const Texture> texture) {
        setTexture("_MainTex", std::move(texture));
    }

    // Keywords --------------------------------------------------------------------------------
    void enableKeyword(std::string_view keyword);
    void disableKeyword(std::string_view keyword);
    bool isKeywordEnabled(std::string_view keyword) const;
    /// Enabled keywords, sorted.
    std::vector<std::string> enabledKeywords() const;

    // Queue and tags --------------------------------------------------------------------------
    /// Draw order bucket: 2000 opaque, 2450 alpha-tested, 3000 transparent; -1 = the shader's.
    int renderQueue() const { return renderQueue_; }
    void setRenderQueue(int queue) { renderQueue_ = queue; }
    /// Sets a tag the shader would otherwise give ("RenderType" = "Transparent"). An empty value
    /// is kept as an empty tag, as the game sets it for opaque materials.
    void setOverrideTag(std::string_view tag, std::string value);
    /// The tag's value, or `fallback` when it was never set.
    std::string getTag(std::string_view tag, std::string_view fallback = {}) const;

    // Whole tables, for the drawing backend ---------------------------------------------------
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, int, std::less<>>& ints() const { return ints_; }
    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, std::shared_ptr<const Texture>, std::less<>>& textures() const {
        return textures_;
    }
    const std::map<std::string, std::string, std::less<>>& tags() const { return tags_; }

  private:
    std::string name_;
    std::string shader_ = "Standard";
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, std::shared_ptr<const Texture>, std::less<>> textures_;
    std::set<std::string, std::less<>> keywords_;
    std::map<std::string, std::string, std::less<>> tags_;
    int renderQueue_ = kShaderQueue;
};

}  // namespace engine
