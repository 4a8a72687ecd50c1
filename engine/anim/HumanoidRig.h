// Bone names of the humanoid rig shared by enemies, bosses, their clips and the renderer.
//
// pelvis is the root bone; spine hangs under pelvis; head and the upper arms under spine; each
// lower limb under its upper one; the upper legs under pelvis. Clips name bones by these names
// and key the pelvis height of the standing pose below, which matches the body models.
#pragma once

#include <array>
#include <string_view>

namespace fw::rig {

inline constexpr std::string_view kPelvis = "pelvis";
inline constexpr std::string_view kSpine = "spine";
inline constexpr std::string_view kHead = "head";
inline constexpr std::string_view kUpperArmL = "upperArmL";
inline constexpr std::string_view kLowerArmL = "lowerArmL";
inline constexpr std::string_view kUpperArmR = "upperArmR";
inline constexpr std::string_view kLowerArmR = "lowerArmR";
inline constexpr std::string_view kUpperLegL = "upperLegL";
inline constexpr std::string_view kLowerLegL = "lowerLegL";
inline constexpr std::string_view kUpperLegR = "upperLegR";
inline constexpr std::string_view kLowerLegR = "lowerLegR";

struct HumanoidBone {
  std::string_view name;
  std::string_view parent;  // empty for the root bone
  /// Standing pose: the bone's local position under its parent (metres; the pelvis's under
  /// the enemy's root, so the feet touch y = 0). Limbs hang straight down (-Y) at rest. The
  /// clips key limb rotations only and the pelvis height from this pose.
  float rest[3];
  /// From the bone's origin to its end, along the way it points (metres).
  float length;
};

/// Every bone, parents before children.
inline constexpr std::array<HumanoidBone, 11> kHumanoidBones{{
    {kPelvis, {}, {0, 0.93f, 0}, 0.15f},
    {kSpine, kPelvis, {0, 0.12f, 0}, 0.5f},
    {kHead, kSpine, {0, 0.55f, 0}, 0.4f},
    {kUpperArmL, kSpine, {-0.34f, 0.41f, 0}, 0.3f},
    {kLowerArmL, kUpperArmL, {0, -0.3f, 0}, 0.34f},
    {kUpperArmR, kSpine, {0.34f, 0.41f, 0}, 0.3f},
    {kLowerArmR, kUpperArmR, {0, -0.3f, 0}, 0.34f},
    {kUpperLegL, kPelvis, {-0.12f, -0.08f, 0}, 0.42f},
    {kLowerLegL, kUpperLegL, {0, -0.42f, 0}, 0.43f},
    {kUpperLegR, kPelvis, {0.12f, -0.08f, 0}, 0.42f},
    {kLowerLegR, kUpperLegR, {0, -0.42f, 0}, 0.43f},
}};

/// The first-person fists: a root object with these two children.
inline constexpr std::string_view kHandL = "HandL";
inline constexpr std::string_view kHandR = "HandR";

}  // namespace fw::rig
