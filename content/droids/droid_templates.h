// The enemy droids as templates: a wheeled droid, a hovering droid and a static turret,
// their homing and straight shots, the shots' explosion and each droid's burning wreck.
#pragma once

namespace content {

// Template names, for scenes and spawners.
inline constexpr const char* kWheeledDroid = "WheeledDroid";
inline constexpr const char* kHoverDroid = "HoverDroid";
inline constexpr const char* kTurretDroid = "TurretDroid";
inline constexpr const char* kDroidHomingShot = "DroidHomingShot";
inline constexpr const char* kDroidStraightShot = "DroidStraightShot";
inline constexpr const char* kDroidShotExplosion = "DroidShotExplosion";
inline constexpr const char* kWheeledDroidDebris = "WheeledDroidDebris";
inline constexpr const char* kHoverDroidDebris = "HoverDroidDebris";
inline constexpr const char* kTurretDroidDebris = "TurretDroidDebris";

// The droids' bodies are on a layer of their own, which the sensing volumes (the layer
// rays ignore) do not meet; queries and every other layer see it as the default one.
inline constexpr int kDroidLayer = 8;
inline constexpr const char* kDroidLayerName = "Droid";

// Registers every droid template; calling it again replaces them with the same.
void RegisterDroidTemplates();

}  // namespace content
