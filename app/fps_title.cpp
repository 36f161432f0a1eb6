#include "app/fps_title.h"

#include <cstdio>

namespace app {

std::optional<std::string> FpsTitle::frameEnded(double seconds) {
    counter_.frameEnded(seconds);
    if (!lastShown_) {
        // The first frame only starts the count: one frame is no rate yet.
        lastShown_ = seconds;
        return std::nullopt;
    }
    if (seconds - *lastShown_ < kRefreshSeconds)
        return std::nullopt;
    lastShown_ = seconds;
    return format(name_, counter_.fps());
}

std::string FpsTitle::format(const std::string& name, double fps) {
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.1f", fps);
    return name + " - " + figure + " fps";
}

}  // namespace app
