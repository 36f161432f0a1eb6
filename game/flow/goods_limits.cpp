/*
 * Forces the numbers of each goods record into fixed ranges, in place, and returns one line of
 * text for each value it changed. HoldToPlayable makes a Holder per record, whose methods pick the
 * held value, note the difference and store it. An empty result means that nothing was changed.
 */
#include "game/flow/goods_limits.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace game {

namespace Table {

namespace {

class Holder {
  public:
    Holder(const Goods& goods, std::vector<std::string>& changes)
        : id_(goods.id), changes_(changes) {}

    void price(float& v, const char* field) {
        // NaN is handled first because std::clamp compares its way to a result and would hand NaN
        // straight back.
        const float held = std::isnan(v) ? 0.0f : std::clamp(v, -kPriceLimit, kPriceLimit);
        // Noted before the assignment, while v still has the old value for the message.
        note(field, v, held);
        v = held;
    }
    void fraction(float& v, const char* field, float ifNaN) {
        const float held = std::isnan(v) ? ifNaN : std::clamp(v, 0.0f, 1.0f);
        note(field, v, held);
        v = held;
    }
    void count(std::int32_t& v, const char* field) {
        const std::int32_t held = std::clamp(v, 0, kMaxAuctionBids);
        note(field, v, held);
        v = held;
    }

  private:
    template <class T>
    void note(const char* field, T was, T held) {
        // NaN compares unequal to itself, so it is always reported.
        if (was == held)
            return;
        std::ostringstream line;
        line << "goods " << id_ << ' ' << field << ' ' << was << " held to " << held;
        changes_.push_back(line.str());
    }

    std::int32_t id_;
    std::vector<std::string>& changes_;
};

}  // namespace

std::vector<std::string> HoldToPlayable(std::vector<Goods>& goods) {
    std::vector<std::string> changes;
    for (Goods& g : goods) {
        Holder hold(g, changes);
        hold.price(g.price, "price");
        hold.price(g.auctionPriceMin, "auctionPriceMin");
        hold.price(g.auctionPriceMax, "auctionPriceMax");
        // A NaN here becomes 1, which leaves auctionPriceMax itself as the lowest final price; a
        // NaN jitter below becomes 0, meaning none. A jitter of 1.5 in goods 4 is reported as
        // "goods 4 auctionPriceFloat 1.5 held to 1".
        hold.fraction(g.auctionPriceMaxFloatMin, "auctionPriceMaxFloatMin", 1.0f);
        hold.fraction(g.auctionPriceFloat, "auctionPriceFloat", 0.0f);
        hold.count(g.auctionCountMin, "auctionCountMin");
        hold.count(g.auctionCountMax, "auctionCountMax");
    }
    return changes;
}

}  // namespace Table

}  // namespace game
