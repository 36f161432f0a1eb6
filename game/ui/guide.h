#pragma once

#include "engine/core/component.h"

/// The guide hand that shows how to play until the first touch.
class Guide : public engine::Component {};
