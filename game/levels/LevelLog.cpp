// Level records: taken from the run totals at the start and the end of each level's run.
#include "game/levels/LevelLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/Fields.h"
#include "engine/core/Prefs.h"
#include "game/RunTotals.h"
#include "game/levels/LevelManagement.h"
#include "game/player/GamePlay.h"

namespace fw::game {

namespace {

// Turns the run totals, which only grow, into one record per level run. The late frame step waits
// for the watched controller to start, takes a snapshot of the totals, then rebuilds the current
// record each frame as the difference from it. On a finish or a death the record is closed, a
// better winning time is stored, and a copy joins the ended list; the text functions turn such a
// record into panel lines.
LevelRun::Counts CountsOf(const nlohmann::json& j) {
  LevelRun::Counts c;
  if (j.is_object())
    for (auto& [k, v] : j.items())
      if (v.is_number_integer()) c[k] = v.get<int>();
  return c;
}

/// What `now` has beyond `before`, kind by kind.
LevelRun::Counts Since(const LevelRun::Counts& before, const LevelRun::Counts& now) {
  LevelRun::Counts out;
  for (auto& [k, v] : now) {
    auto it = before.find(k);
    // A kind absent from the snapshot counts as 0 there: 5 before and 7 now gives 2, and a
    // first-ever 3 gives 3. Unchanged kinds are left out, so the size of the result is the number
    // of kinds met in this run.
    int d = v - (it == before.end() ? 0 : it->second);
    if (d > 0) out[k] = d;
  }
  return out;
}

int Sum(const LevelRun::Counts& c) {
  int n = 0;
  for (auto& [k, v] : c) n += v;
  return n;
}

/// The player's words for an enemy kind or a source of hits.
std::string KindName(const std::string& kind, int n) {
  struct Name {
    const char* kind;
    const char* one;
    const char* many;
  };
  static const Name names[] = {
      {"UsuallyEnemy", "brawler", "brawlers"},
      {"DoubleEnemy", "tough", "toughs"},
      {"CupEnemy", "cup thrower", "cup throwers"},
      {"UsuallyBoss", "boss", "bosses"},
      {"ChickenBoss", "chicken boss", "chicken bosses"},
      {"Chicken", "chicken", "chickens"},
      {"Cup", "cup", "cups"},
  };
  for (const Name& m : names)
    if (kind == m.kind) return n == 1 ? m.one : m.many;
  // A kind missing from the table is shown under its raw name, whatever the count.
  return kind;
}

std::string ListCounts(const LevelRun::Counts& c) {
  // The largest first; kinds of one count by name.
  std::vector<std::pair<std::string, int>> items(c.begin(), c.end());
  // The map hands its items over in key order and a stable sort keeps that order among equals:
  // Chicken 2, Cup 2, UsuallyEnemy 3 reads "3 brawlers, 2 chickens, 2 cups".
  std::stable_sort(items.begin(), items.end(),
                   [](auto& a, auto& b) { return a.second > b.second; });
  std::string out;
  for (auto& [k, v] : items) {
    if (!out.empty()) out += ", ";
    out += std::to_string(v) + " " + KindName(k, v);
  }
  return out;
}

}  // namespace

LevelResults& LevelResults::Of(World& world) {
  if (LevelResults* r = world.GetSystem<LevelResults>()) return *r;
  return world.AddSystem<LevelResults>();
}

std::string LevelResults::BestTimeKey(int index) {
  static_assert(std::string_view(kBestTimePrefix).rfind(Prefs::kKeptLowestPrefix, 0) == 0,
                "best times must merge as kept-lowest keys");
  // List places count from 0 and keys from 1, so place 0 is stored under "BestTime1".
  return kBestTimePrefix + std::to_string(index + 1);
}

double LevelResults::StoredBest(World& world, int index) {
  int ms = Prefs::Of(world).GetInt(BestTimeKey(index), 0);
  return ms > 0 ? ms / 1000.0 : 0;
}

void LevelLog::Describe(TypeBuilder<LevelLog>&) {}

void LevelLog::OnLateFrame() {
  GamePlay* play = GamePlay::Current(world());
  if (!play) return;
  // A different controller means a new level copy, so the next start opens a fresh record even for
  // the same level.
  if (play != play_.get()) {
    play_ = Ref<GamePlay>(play);
    started_ = false;
  }
  LevelResults& results = LevelResults::Of(world());
  if (!started_) {
    if (!play->start) return;
    Begin(*play);
  }
  // A closed record stays frozen while its controller lives on; otherwise each later frame would
  // add it to the ended list again. Begin has to come first, as it replaces the previous run's
  // closed record.
  if (results.current_.ended) return;
  Update(*play, play->IsFinished() || play->death);
}

void LevelLog::Begin(const GamePlay&) {
  started_ = true;
  startTime_ = world().time.time;
  nlohmann::json totals;
  RunTotals::Of(world()).Fill(totals);
  // Indexing a missing key yields a null value, which CountsOf turns into an empty map.
  knockedOut0_ = CountsOf(totals["knockedOut"]);
  playerHits0_ = CountsOf(totals["playerHits"]);
  hazards0_ = CountsOf(totals["hazards"]);
  LevelResults& results = LevelResults::Of(world());
  results.current_ = LevelRun{};
  results.hasCurrent_ = true;
  if (LevelManagement* levels = LevelManagement::Of(world())) {
    results.current_.level = levels->completedLevels;
    results.current_.index = levels->CurrentLevelIndex;
  }
  // Read after the index is set, and before a win can overwrite the stored time, so the report can
  // still show the old best.
  results.current_.bestBefore = LevelResults::StoredBest(world(), results.current_.index);
}

void LevelLog::Update(const GamePlay& play, bool end) {
  LevelRun& run = LevelResults::Of(world()).current_;
  nlohmann::json totals;
  RunTotals::Of(world()).Fill(totals);
  run.knockedOut = Since(knockedOut0_, CountsOf(totals["knockedOut"]));
  run.playerHits = Since(playerHits0_, CountsOf(totals["playerHits"]));
  run.hazards = Since(hazards0_, CountsOf(totals["hazards"]));
  run.hits = Sum(run.playerHits);
  run.time = world().time.time - startTime_;
  if (!end) return;
  run.ended = true;
  // A death in the same frame as the finish counts as a loss.
  run.won = play.IsFinished() && !play.death;
  if (run.won) {
    // Whole milliseconds, at least one: 0 reads as no time stored.
    int ms = int(std::clamp(std::lround(run.time * 1000), 1L, 2000000000L));
    Prefs& prefs = Prefs::Of(world());
    std::string key = LevelResults::BestTimeKey(run.index);
    int stored = prefs.GetInt(key, 0);
    // Equalling the stored time is no new best; with nothing stored, any win is.
    if (stored <= 0 || ms < stored) {
      prefs.SetInt(key, ms);
      run.newBest = true;
    }
  }
  LevelResults::Of(world()).ended_.push_back(run);
}

std::string FormatTime(double seconds) {
  // Written as a negation so that NaN, which fails every comparison, also becomes 0.
  if (!(seconds >= 0)) seconds = 0;
  char buf[32];
  if (seconds < 60) {
    // Tenths are cut, not rounded: 59.97 shows "59.9 s", where rounding would give "60.0 s".
    std::snprintf(buf, sizeof buf, "%.1f s", std::floor(seconds * 10) / 10);
  } else {
    long s = long(seconds);
    std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
  }
  return buf;
}

std::string ReportText(const LevelRun& run) {
  std::string out;
  if (run.won) {
    int kos = Sum(run.knockedOut);
    // One kind says it on the line; several are listed under their total.
    if (run.knockedOut.size() == 1)
      out += "Knock-outs: " + ListCounts(run.knockedOut);
    else
      out +=
          "Knock-outs: " + std::to_string(kos) + (kos > 0 ? "\n" + ListCounts(run.knockedOut) : "");
    out += "\nTime " + FormatTime(run.time);
    if (run.newBest && run.bestBefore > 0)
      out += " - new best (was " + FormatTime(run.bestBefore) + ")";
    else if (run.newBest)
      out += " - best";
    else if (run.bestBefore > 0)
      out += " - best " + FormatTime(run.bestBefore);
    int hz = Sum(run.hazards);
    if (hz > 0) out += "\nHazards set off: " + std::to_string(hz);
    return out;
  }
  out += "Hits taken: " + std::to_string(run.hits);
  if (run.hits > 0) out += "\nfrom " + ListCounts(run.playerHits);
  int kos = Sum(run.knockedOut);
  if (kos > 0) out += "\nKnock-outs: " + std::to_string(kos);
  out += "\nTime " + FormatTime(run.time);
  return out;
}

}  // namespace fw::game
