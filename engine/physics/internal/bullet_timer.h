#pragma once

// Private to engine/physics: times one Bullet call into the world's PhysicsStats.

#include <chrono>
#include <cstdint>

namespace engine {

/// Adds the wall time from construction to destruction to `seconds` and one to `calls`.
class BulletTimer {
  public:
    BulletTimer(double& seconds, std::int64_t& calls)
        : seconds_(seconds), start_(std::chrono::steady_clock::now()) {
        ++calls;
    }
    ~BulletTimer() {
        seconds_ +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    BulletTimer(const BulletTimer&) = delete;
    BulletTimer& operator=(const BulletTimer&) = delete;

  private:
    double& seconds_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace engine
