// Bone names of the humanoid rig shared by enemies, bosses, their clips and the renderer.
//
// pelvis is the root bone; spine hangs under pelvis; head and the upper arms under spine; each
// lower limb under its upper one; the upper legs under pelvis. Clips name bones by these names.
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
};

/// Every bone, parents before children.
inline constexpr std::array<HumanoidBone, 11> kHumanoidBones{{
    {kPelvis, {}},
    {kSpine, kPelvis},
    {kHead, kSpine},
    {kUpperArmL, kSpine},
    {kLowerArmL, kUpperArmL},
    {kUpperArmR, kSpine},
    {kLowerArmR, kUpperArmR},
    {kUpperLegL, kPelvis},
    {kLowerLegL, kUpperLegL},
    {kUpperLegR, kPelvis},
    {kLowerLegR, kUpperLegR},
}};

/// The first-person fists: a root object with these two children.
inline constexpr std::string_view kHandL = "HandL";
inline constexpr std::string_view kHandR = "HandR";

}  // namespace fw::rig
