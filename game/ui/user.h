#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace game {

/// The gold counter: a label that always shows the profile's gold as grouped money text.
class User : public engine::Component {
  public:
    // Scene-set.
    engine::Ref<engine::Text> goldText;

    /// Writes `gold` into the counter ("1,234,567").
    void OnChangeGold(std::int32_t gold);

    /// Listens to every change of the profile's gold from creation until destruction.
    void awake() override;
    /// Shows the current gold before the first frame.
    void start() override;
    void onDestroy() override;

  private:
    engine::Subscription goldListener_;
};

}  // namespace game
