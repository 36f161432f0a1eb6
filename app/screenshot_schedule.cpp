/*
 * Keeps screenshot requests sorted latest first and writes those whose time has come to PNG files.
 * dueAt looks at the back of the list, takeDue pops from there and lastTime reads the front, so
 * all three rely on the constructor's sort.
 */
#include "app/screenshot_schedule.h"

#include <algorithm>
#include <cstdint>
#include <ostream>

#include "engine/gl/render_system.h"

namespace app {

namespace {

// A request at 2.5 s is due in the frame whose clock reads 2.5 give or take the float error of
// summing 150 frames of 1/60 s.
constexpr double kTimeSlack = 1e-6;

}  // namespace

ScreenshotSchedule::ScreenshotSchedule(std::vector<ScreenshotRequest> requests)
    : pending_(std::move(requests)) {
    // Times 1, 3, 2 are stored as 3, 2, 1. Requests of equal time keep their given order here and
    // so are written in reverse.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const ScreenshotRequest& a, const ScreenshotRequest& b) {
                         return a.seconds > b.seconds;
                     });
}

double ScreenshotSchedule::lastTime() const {
    return pending_.empty() ? 0.0 : pending_.front().seconds;
}

bool ScreenshotSchedule::dueAt(double gameTime) const {
    return !pending_.empty() && pending_.back().seconds <= gameTime + kTimeSlack;
}

bool ScreenshotSchedule::takeDue(double gameTime, engine::RenderSystem& renderer,
                                 std::ostream& err) {
    if (!dueAt(gameTime))
        return true;
    int width = 0;
    int height = 0;
    // Read once: requests due together share these pixels.
    const std::vector<std::uint8_t> pixels = renderer.readPixels(width, height);
    while (!pending_.empty() && pending_.back().seconds <= gameTime + kTimeSlack) {
        const ScreenshotRequest& shot = pending_.back();
        if (!engine::writePng(shot.file, width, height, pixels)) {
            err << "hammer-run: cannot write the screenshot " << shot.file.string() << "\n";
            return false;
        }
        // Removed only once written, so a failed request stays pending.
        pending_.pop_back();
    }
    return true;
}

}  // namespace app
