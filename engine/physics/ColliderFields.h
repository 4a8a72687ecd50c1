// The data fields every collider shape shares. Included by the shapes' Describe.
#pragma once

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"

namespace fw {

// Describes the fields common to the collider shapes on behalf of the derived type D. The casts
// turn pointers to Collider's members into pointers to D's, as TypeBuilder<D> is given, and the
// private members are reachable because this is itself a Collider member.
template <class D>
void Collider::DescribeCommon(TypeBuilder<D>& t) {
  t.template Field<bool>("isTrigger", static_cast<bool D::*>(&Collider::isTrigger_),
                         "Passes things through and tells its components when they enter and stay");
  t.template Field<Vec3>("center", static_cast<Vec3 D::*>(&Collider::center_),
                         "The shape's centre in the object's local space");
  t.template Field<float>("friction", static_cast<float D::*>(&Collider::friction_),
                          "Coulomb friction (0 slides for ever)");
  t.template Field<float>("bounciness", static_cast<float D::*>(&Collider::bounciness_),
                          "Restitution: 0 no bounce, 1 full bounce");
}

}  // namespace fw
