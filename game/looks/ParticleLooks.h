// The game's particle looks, added to the engine's list by name.
#pragma once

namespace fw::game {

/// Adds "Sparks", "Smoke", "Airflow" and "Glass". Safe to call more than once.
void AddParticleLooks();

}  // namespace fw::game
