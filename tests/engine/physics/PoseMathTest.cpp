// The pose arithmetic the physics layer runs for every moved body at every step: a pose moved by
// an offset in its own frame (`Shifted`) must give Bullet's own product bit for bit, signed zeros
// included, or every run of the game would come out differently.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/physics/BulletBridge.h"

namespace fw::test {
namespace {

using physics_detail::Shifted;

/// Whether two floats have the same bits (so +0 and -0 differ).
bool SameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

/// The first element in which two transforms' bits differ, or an empty string.
std::string Difference(const btTransform& got, const btTransform& want) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!SameBits(got.getBasis()[i][j], want.getBasis()[i][j]))
        return "basis[" + std::to_string(i) + "][" + std::to_string(j) + "] " +
               std::to_string(got.getBasis()[i][j]) + " vs " +
               std::to_string(want.getBasis()[i][j]) +
               (std::signbit(got.getBasis()[i][j]) ? " (negative)" : "");
  for (int i = 0; i < 3; ++i)
    if (!SameBits(got.getOrigin()[i], want.getOrigin()[i]))
      return "origin[" + std::to_string(i) + "]";
  return "";
}

btTransform Product(const btTransform& pose, const btVector3& offset) {
  return pose * btTransform(btQuaternion::getIdentity(), offset);
}

TEST(PoseMath, ShiftedGivesBulletsProductBitForBit) {
  std::vector<btTransform> poses;
  // Turns about one axis, either way, and about none: the rows then hold zeros of both signs.
  const float angles[] = {0.0f, -0.0f, 0.5f, -0.5f, 3.14159265f, -3.14159265f, 1.5707964f};
  const btVector3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, -1, 0}};
  const btVector3 origins[] = {{0, 0, 0}, {-0.0f, -0.0f, -0.0f}, {1.5f, -2.25f, 30.1f}};
  for (float a : angles)
    for (const btVector3& axis : axes)
      for (const btVector3& o : origins) poses.emplace_back(btQuaternion(axis, a), o);
  // Bases written out with zeros of chosen signs, and quaternions with signed zero parts.
  poses.emplace_back(btMatrix3x3(-0.0f, -0.0f, -0.0f, 1, -0.0f, 0, -0.0f, 1, -1),
                     btVector3(0, 0, 0));
  poses.emplace_back(btMatrix3x3(-0.0f, -1, -0.0f, -0.0f, 0.0f, -2, 0, 0, 0),
                     btVector3(-0.0f, 0, 1));
  poses.emplace_back(btQuaternion(-0.0f, -0.7071068f, 0.0f, 0.7071068f), btVector3(1, 2, 3));
  poses.emplace_back(btQuaternion(0.0f, 0.0f, -0.0f, -1.0f), btVector3(1, 2, 3));
  // And turns of every kind.
  std::mt19937 rng(26);
  std::uniform_real_distribution<float> u(-1, 1);
  for (int i = 0; i < 2000; ++i) {
    btQuaternion q(u(rng), u(rng), u(rng), u(rng));
    if (q.length2() < 1e-6f) continue;
    poses.emplace_back(q.normalized(), btVector3(u(rng) * 50, u(rng) * 50, u(rng) * 50));
  }
  const btVector3 offsets[] = {{0, 0, 0},     {-0.0f, -0.0f, -0.0f},
                               {0, 0.9f, 0},  {0.12f, -0.3f, 0.05f},
                               {-0.0f, 1, 0}, {1e-30f, 0, -1e-30f}};
  for (const btTransform& pose : poses)
    for (const btVector3& offset : offsets) {
      std::string diff = Difference(Shifted(pose, offset), Product(pose, offset));
      ASSERT_EQ(diff, "") << "pose origin " << pose.getOrigin().x() << " " << pose.getOrigin().y()
                          << " " << pose.getOrigin().z() << ", offset " << offset.x() << " "
                          << offset.y() << " " << offset.z();
    }
}

}  // namespace
}  // namespace fw::test
