#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Animator;
class TextMesh;
}  // namespace engine

namespace game {

/// A 32-bit float as the game prints it everywhere a number is shown plainly: the shortest text
/// that reads back as the same float, without decimals when whole ("1250", "2.5", "-20"),
/// switching to an exponent only for very large or very small values ("1E+09", "1E-05").
std::string PlainFloatText(float value);

/// One of the buyers at the auction stand: shows a bid on its label and plays its bid animation.
class Buyyer : public engine::Component {
  public:
    /// The text a bid of `price` shows: "$" and the plain price, "$1250".
    static std::string PriceText(float price);

    /// Puts `price` on the label and fires the animation trigger "bid".
    void ShowPrice(float price);

    /// Takes the animation controller and the first world-space label of the buyer's sub-tree.
    void start() override;

  private:
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::TextMesh> priceText;
};

}  // namespace game
