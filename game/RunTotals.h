// Totals over the whole run of the program, across every level built: what was knocked out, what
// hit the player, the doors kicked and the hazards set off. The run-state report prints them.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/core/System.h"

namespace fw {
class World;
}  // namespace fw

namespace fw::game {

class RunTotals final : public System {
 public:
  /// The totals of `world`, made on first use; they live as long as the world.
  static RunTotals& Of(World& world);

  /// An enemy of `kind` (its component name: "UsuallyEnemy", "DoubleEnemy", ...) counts as
  /// knocked out for good.
  void KnockedOut(std::string_view kind) {
    ++knockedOut_[std::string(kind)];
    if (onBlow) onBlow(false);
  }
  /// The player was hurt by `source` (an enemy kind's punch, "Cup", ...).
  void PlayerHit(std::string_view source) {
    ++playerHits_[std::string(source)];
    if (onBlow) onBlow(true);
  }
  /// Told of every knock-out (false) and hit on the player (true): the phone's vibration.
  std::function<void(bool playerHit)> onBlow;
  void DoorKicked() { ++doorsKicked_; }
  /// A hazard was set off, keyed by its component name ("Vent", "Electro", "Break", ...).
  void HazardSetOff(std::string_view component) { ++hazards_[std::string(component)]; }

  int knockedOut(std::string_view kind) const { return Get(knockedOut_, kind); }
  int playerHits(std::string_view source) const { return Get(playerHits_, source); }
  int doorsKicked() const { return doorsKicked_; }
  int hazards(std::string_view component) const { return Get(hazards_, component); }

  /// {"knockedOut": {KIND: n}, "playerHits": {SOURCE: n}, "doorsKicked": n,
  ///  "hazards": {COMPONENT: n}}
  void Fill(nlohmann::json& out) const;

 private:
  using Counts = std::map<std::string, int, std::less<>>;
  static int Get(const Counts& counts, std::string_view key) {
    auto it = counts.find(key);
    return it == counts.end() ? 0 : it->second;
  }
  Counts knockedOut_;
  Counts playerHits_;
  int doorsKicked_ = 0;
  Counts hazards_;
};

}  // namespace fw::game
