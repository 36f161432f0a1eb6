#include "engine/core/layer_table.h"

#include <cassert>

namespace engine {

namespace {
bool inRange(int n) {
    return n >= 0 && n < LayerTable::kLayerCount;
}
}  // namespace

LayerTable::LayerTable() {
    matrix_.fill(0xffffffffu);
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
}

LayerTable& LayerTable::operator=(const LayerTable& other) {
    // The version stays this table's own, one up: the other's count says nothing about what a
    // reader of this table saw last.
    names_ = other.names_;
    matrix_ = other.matrix_;
    ++collisionVersion_;
    return *this;
}

bool LayerTable::define(int number, std::string name) {
    if (!inRange(number) || name.empty())
        return false;
    const int existing = nameToLayer(name);
    if (existing >= 0 && existing != number)
        return false;
    names_[number] = std::move(name);
    return true;
}

int LayerTable::nameToLayer(std::string_view name) const {
    if (name.empty())
        return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (names_[i] == name)
            return i;
    return -1;
}

const std::string& LayerTable::layerToName(int number) const {
    static const std::string kNone;
    return inRange(number) ? names_[number] : kNone;
}

void LayerTable::setCollides(int a, int b, bool collides) {
    // Every caller resolves names to numbers first; a number out of range is a caller's bug.
    assert(inRange(a) && inRange(b) && "setCollides: layer number out of range");
    if (!inRange(a) || !inRange(b))
        return;
    ++collisionVersion_;
    if (collides) {
        matrix_[a] |= 1u << b;
        matrix_[b] |= 1u << a;
    } else {
        matrix_[a] &= ~(1u << b);
        matrix_[b] &= ~(1u << a);
    }
}

bool LayerTable::collides(int a, int b) const {
    return inRange(a) && inRange(b) && (matrix_[a] >> b & 1u) != 0;
}

std::uint32_t LayerTable::collisionMask(int a) const {
    return inRange(a) ? matrix_[a] : 0;
}

std::uint32_t LayerTable::mask(std::initializer_list<std::string_view> names) const {
    std::uint32_t m = 0;
    for (auto n : names) {
        const int l = nameToLayer(n);
        if (l >= 0)
            m |= 1u << l;
    }
    return m;
}

}  // namespace engine
