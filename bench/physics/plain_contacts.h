#pragma once

// What a game on plain Bullet does with contacts after a step: finds the touching pairs, diffs
// them against the last step's (enter, stay, exit) and reads the points of the touching ones.

#include <algorithm>
#include <tuple>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace bench {

class PlainContacts {
  public:
    void read(btDispatcher& dispatcher) {
        current_.clear();
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0)
                continue;
            const bool trigger =
                !m->getBody0()->hasContactResponse() || !m->getBody1()->hasContactResponse();
            if (!touches(*m, trigger ? 0.0f : kTouchSlop))
                continue;
            const auto* a = m->getBody0();
            const auto* b = m->getBody1();
            current_.push_back(Pair{std::min(a, b), std::max(a, b), m});
        }
        std::sort(current_.begin(), current_.end());
        std::size_t old = 0;
        for (const Pair& p : current_) {
            while (old < previous_.size() && previous_[old] < p) {
                ++events_;  // exit
                ++old;
            }
            if (old < previous_.size() && !(p < previous_[old]))
                ++old;  // stay
            ++events_;  // enter or stay
            readPoints(*p.manifold);
        }
        events_ += static_cast<int>(previous_.size() - old);
        std::swap(previous_, current_);
    }

    int events() const { return events_; }

  private:
    static constexpr float kTouchSlop = 0.01f;

    struct Pair {
        const btCollisionObject* a;
        const btCollisionObject* b;
        const btPersistentManifold* manifold;
        bool operator<(const Pair& o) const { return std::tie(a, b) < std::tie(o.a, o.b); }
    };

    struct Point {
        btVector3 position;
        btVector3 normal;
        btScalar impulse;
    };

    static bool touches(const btPersistentManifold& m, float limit) {
        for (int j = 0; j < m.getNumContacts(); ++j)
            if (m.getContactPoint(j).getDistance() <= limit)
                return true;
        return false;
    }

    void readPoints(const btPersistentManifold& m) {
        points_.clear();
        for (int j = 0; j < m.getNumContacts(); ++j) {
            const btManifoldPoint& q = m.getContactPoint(j);
            points_.push_back(
                Point{q.getPositionWorldOnB(), q.m_normalWorldOnB, q.getAppliedImpulse()});
        }
    }

    std::vector<Pair> current_;
    std::vector<Pair> previous_;
    std::vector<Point> points_;
    int events_ = 0;
};

}  // namespace bench
