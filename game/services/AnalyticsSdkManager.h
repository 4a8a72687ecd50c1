// The hook for an analytics service: where its start-up would go. It does nothing yet.
#pragma once

#include "engine/core/Component.h"

namespace fw::game {

class AnalyticsSdkManager final : public Component {
 public:
  static constexpr const char* TypeName = "AnalyticsSdkManager";

  void OnCreate() override {}
};

}  // namespace fw::game
