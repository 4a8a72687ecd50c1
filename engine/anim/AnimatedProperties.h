// The hook through which clips animate something other than a transform: a panel's alpha and
// scale, a light's intensity. A component implements it and clips key the names it knows.
#pragma once

#include <string_view>

namespace fw {

/// Implemented by components (alongside Component) that take animated floats. A clip's property
/// track calls every such component on its object each frame it plays; unknown names are
/// ignored by convention.
class AnimatedProperties {
 public:
  virtual ~AnimatedProperties() = default;
  virtual void SetAnimatedFloat(std::string_view name, float value) = 0;
};

}  // namespace fw
