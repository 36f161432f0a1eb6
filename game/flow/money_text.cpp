#include "game/flow/money_text.h"

#include <cstdlib>

namespace game {

std::string FloatExtensions::FormatMoney(std::int32_t n) {
    const std::string text = std::to_string(n);
    if (n >= 2100000000 || n <= -2100000000)
        return text;
    std::string out;
    out.reserve(text.size() + text.size() / 3);
    int inGroup = 0;
    for (std::size_t i = text.size(); i-- > 0;) {
        out.insert(out.begin(), text[i]);
        if (++inGroup == 3) {
            inGroup = 0;
            if (i > 0 && text[i - 1] != '-')
                out.insert(out.begin(), ',');
        }
    }
    return out;
}

std::string BigNumber::ToString() const {
    return FloatExtensions::FormatMoney(number) + GetUintStr();
}

void BigNumber::BlanceUints() {
    // 64-bit magnitude, so the lowest int32 does not overflow; stop at zero, which no threshold
    // of zero or below could ever get under.
    while (number != 0 && std::llabs(static_cast<long long>(number)) >= maxNumber) {
        number /= 1000;
        ++uints;
    }
}

std::string BigNumber::GetUintStr() const {
    if (uints >= 1 && uints <= 4 && static_cast<std::size_t>(uints) < uintList.size())
        return uintList[static_cast<std::size_t>(uints)];
    return "";
}

}  // namespace game
