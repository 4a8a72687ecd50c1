// The end-of-level report, written into the text of its own object while its panel shows.
#include "game/ui/LevelReport.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/levels/LevelLog.h"

namespace fw::game {

void LevelReport::Describe(TypeBuilder<LevelReport>&) {}

void LevelReport::OnFrame() {
  auto* text = gameObject().GetComponent<Text>();
  if (!text) return;
  const LevelResults* results = LevelResults::Find(world());
  const LevelRun* run = results ? results->current() : nullptr;
  std::string report = run && run->ended ? ReportText(*run) : std::string();
  if (text->text != report) text->SetText(report);
}

}  // namespace fw::game
