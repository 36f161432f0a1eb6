#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The project's named layers (numbers 0..31) and which pairs of layers meet in physics.
class LayerTable {
  public:
    static constexpr int kLayerCount = 32;

    /// Starts with the built-in layers: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
    /// 4 "Water", 5 "UI"; every pair collides.
    LayerTable();
    LayerTable(const LayerTable&) = default;
    /// Counts as a change of the collision matrix (see collisionVersion).
    LayerTable& operator=(const LayerTable& other);

    /// Names layer `number`; false when the number is out of range or the name is taken.
    bool define(int number, std::string name);
    /// Layer number of `name`, or -1 when no layer has that name.
    int nameToLayer(std::string_view name) const;
    /// Name of layer `number`, empty when unnamed or out of range.
    const std::string& layerToName(int number) const;

    void setCollides(int a, int b, bool collides);
    bool collides(int a, int b) const;
    /// The bit mask of layers that layer `a` meets.
    std::uint32_t collisionMask(int a) const;
    /// Goes up with every setCollides and every assignment: physics compares it once per sync
    /// instead of all 32 masks.
    std::uint64_t collisionVersion() const { return collisionVersion_; }

    /// Mask with the bits of the named layers; unknown names add nothing.
    std::uint32_t mask(std::initializer_list<std::string_view> names) const;

  private:
    std::array<std::string, kLayerCount> names_;
    std::array<std::uint32_t, kLayerCount> matrix_;
    std::uint64_t collisionVersion_ = 0;
};

}  // namespace engine
