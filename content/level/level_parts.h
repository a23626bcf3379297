// The level scene is assembled in parts, each in a file of its own, so the world, the enemies
// and the player's abilities grow apart from the layout that the level controller drives.
// Each part runs once the layout (forms, cameras, canvases, panels) exists and reaches it
// through the level controller's fields.
#pragma once

class MainManager;

namespace content::level {

// The city's street grid, which the world builds and the road network and spawn points follow:
// blocks centred on a square grid, streets in the gaps, the coast and sea to the north (+z).
inline constexpr float kBlockPitch = 50.0f;  // from one block's centre to the next
inline constexpr float kBlockSize = 24.0f;   // a block's footprint; the rest of the pitch is street
inline constexpr int kBlocksOut = 2;         // blocks from the centre to the edge, each way
inline constexpr float kCoastZ = 160.0f;     // where the land ends; the sea trigger lies beyond

struct LevelParts {
  MainManager& m;
  bool shooterLevel = false;  // "TPSMode" rather than the open city
};

// The city, its streets, the coast and the sea, sky and light (level_world.cpp).
void BuildWorld(LevelParts& parts);
// Traffic, police, road enemies, walking robots, dragons and droids (level_enemies.cpp).
void BuildEnemies(LevelParts& parts);
// The robots' bodies on every form, weapons, powers and pickups (level_player.cpp).
void BuildPlayerAbilities(LevelParts& parts);

}  // namespace content::level
