#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

/// Gold amounts as comma-grouped whole numbers ("1,234,567").
struct FloatExtensions {
    /// Groups of three digits separated by commas; amounts of 2,100,000,000 or more (or
    /// -2,100,000,000 or less) come back as plain digits.
    static std::string FormatMoney(std::int32_t n);
};

/// An amount with a unit index (0: none, 1: K, 2: M, 3: B, 4: T) and a balancing threshold.
class BigNumber {
  public:
    std::vector<std::string> uintList{"", "K", "M", "B", "T"};
    std::int32_t number = 0;
    std::int32_t uints = 0;
    std::int32_t maxNumber = 1000;

    BigNumber(std::int32_t amount, std::int32_t unitIndex, std::int32_t threshold = 1000)
        : number(amount), uints(unitIndex), maxNumber(threshold) {}

    /// The grouped amount followed by the unit suffix (none for unit index 0).
    std::string ToString() const;
    /// Moves the amount into larger units while it is at or above the threshold.
    void BlanceUints();
    /// The suffix of the current unit index, or "" outside 1..4.
    std::string GetUintStr() const;
};

}  // namespace game
