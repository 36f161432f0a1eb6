#pragma once

// What a game on plain Bullet does with contacts after a step: finds the touching pairs, diffs
// them against the last step's (enter, stay, exit), reads the points of the touching ones and
// hands each event to both objects of the pair that listen (an object listens when its user
// index is kListens), each seeing the normals pointing its own way.

#include <algorithm>
#include <tuple>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace bench {

class PlainContacts {
  public:
    /// The user index of an object that wants its contact events.
    static constexpr int kListens = 1;

    void read(btDispatcher& dispatcher) {
        current_.clear();
        points_.clear();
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
            const bool swapped = b < a;
            Pair pair{swapped ? b : a, swapped ? a : b, trigger, 0, 0};
            if (!trigger) {
                pair.firstPoint = points_.size();
                readPoints(*m, swapped);
                pair.pointCount = points_.size() - pair.firstPoint;
            }
            current_.push_back(pair);
        }
        std::sort(current_.begin(), current_.end());
        std::size_t old = 0;
        for (const Pair& p : current_) {
            while (old < previous_.size() && previous_[old] < p)
                deliver(previous_[old++], false);  // exit
            if (old < previous_.size() && !(p < previous_[old]))
                ++old;         // stay
            deliver(p, true);  // enter or stay
        }
        for (; old < previous_.size(); ++old)
            deliver(previous_[old], false);
        std::swap(previous_, current_);
    }

    int events() const { return events_; }

  private:
    static constexpr float kTouchSlop = 0.01f;

    struct Pair {
        const btCollisionObject* a;
        const btCollisionObject* b;
        bool trigger;
        std::size_t firstPoint;
        std::size_t pointCount;
        bool operator<(const Pair& o) const { return std::tie(a, b) < std::tie(o.a, o.b); }
    };

    struct Point {
        btVector3 position;
        btVector3 normal;  // towards side a
        btScalar impulse;
    };

    static bool touches(const btPersistentManifold& m, float limit) {
        for (int j = 0; j < m.getNumContacts(); ++j)
            if (m.getContactPoint(j).getDistance() <= limit)
                return true;
        return false;
    }

    void readPoints(const btPersistentManifold& m, bool swapped) {
        for (int j = 0; j < m.getNumContacts(); ++j) {
            const btManifoldPoint& q = m.getContactPoint(j);
            if (q.getDistance() > kTouchSlop)
                continue;
            const btVector3 normal = swapped ? -q.m_normalWorldOnB : q.m_normalWorldOnB;
            points_.push_back(Point{(q.getPositionWorldOnA() + q.getPositionWorldOnB()) * 0.5f,
                                    normal, q.getAppliedImpulse()});
        }
    }

    void deliver(const Pair& p, bool touching) {
        if (p.a->getUserIndex() == kListens)
            deliverSide(p, touching, 1.0f);
        if (p.b->getUserIndex() == kListens)
            deliverSide(p, touching, -1.0f);
    }

    /// One object's event: its own view of the points (an exit has none).
    void deliverSide(const Pair& p, bool touching, btScalar sign) {
        ++events_;
        seen_.clear();
        if (p.trigger || !touching)
            return;
        for (std::size_t k = 0; k < p.pointCount; ++k) {
            Point q = points_[p.firstPoint + k];
            q.normal *= sign;
            seen_.push_back(q);
        }
    }

    std::vector<Pair> current_;
    std::vector<Pair> previous_;
    std::vector<Point> points_;
    std::vector<Point> seen_;
    int events_ = 0;
};

}  // namespace bench
