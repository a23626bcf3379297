// Minimap kit: the model of a small top-down map on the HUD. It says what to draw (the
// area shown, the player marker, the markers in view with their icons and colours); the
// drawing itself is the renderer's.
//
// Map coordinates run -1..1 across the map's square from its centre, +y up. North-up
// maps put world +Z up; maps that turn with the player put the player's heading up.
// Headings are degrees clockwise seen from above, 0 along world +Z.
#pragma once

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/mono_behaviour.h"
#include "platform/math/color.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace kits::minimap {

struct MinimapSettings {
  float worldExtent = 100;               // metres from the centre to the map's edge
  bool followPlayer = true;              // the map is centred on the player marker
  engine::Vector3 worldCenter{};         // the centre when it does not follow the player
  bool rotateWithPlayer = false;         // the player's heading points up (else north-up)
};

// A thing shown on the map. Listed while isActive is set and its object is shown.
class MinimapMarker : public engine::MonoBehaviour {
  FS_OBJECT(MinimapMarker, engine::MonoBehaviour)
  bool isActive = true;
  std::string icon = "marker";           // the renderer's icon id
  engine::Color color = engine::Color::white;
  float size = 1;                        // times the renderer's marker size
  bool rotateWithObject = false;         // the icon turns with the object's heading
  bool keepAtEdge = false;               // out of range: pinned to the map's edge, not left out

  void OnEnable() override;
  void OnDisable() override;
};

struct MarkerView {
  const MinimapMarker* marker = nullptr;  // icon, colour, size: valid for this frame
  engine::Vector3 world{};
  engine::Vector2 map{};                  // map coordinates
  float heading = 0;                      // on the map, clockwise from map up
  bool atEdge = false;                    // pinned to the edge (keepAtEdge)
};

class Minimap : public engine::MonoBehaviour {
  FS_OBJECT(Minimap, engine::MonoBehaviour)
  engine::Ref<engine::Transform> player;  // what the player marker follows
  float worldExtent = MinimapSettings{}.worldExtent;
  bool followPlayer = MinimapSettings{}.followPlayer;
  engine::Vector3 worldCenter = MinimapSettings{}.worldCenter;
  bool rotateWithPlayer = MinimapSettings{}.rotateWithPlayer;

  void ApplySettings(const MinimapSettings& s);
  // The player marker follows `t` from now on (read at once, then after every frame's
  // LateUpdate). A destroyed target leaves the marker where it was last seen.
  void SetPlayerTarget(engine::Transform* t);

  bool hasPlayer() const { return static_cast<bool>(player); }
  engine::Vector3 playerPosition() const { return playerPosition_; }
  float playerHeading() const { return playerHeading_; }
  engine::Vector3 center() const { return followPlayer ? playerPosition_ : worldCenter; }
  float extent() const;

  engine::Vector2 WorldToMap(engine::Vector3 world) const;
  // The markers to draw now, in the order they were shown. Clears `out` first.
  void CollectMarkers(std::vector<MarkerView>& out) const;
  int markerCount() const;

  // Reads the player target now (the engine does it after LateUpdate).
  void Refresh();
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;

  // The minimap shown most recently that is still shown; null if none.
  static Minimap* Main();

 private:
  engine::Vector3 playerPosition_;
  float playerHeading_ = 0;
  mutable bool reportedExtent_ = false;  // a bad extent is named once
};

// Keeps the shown markers and minimaps (one per engine).
class MinimapSystem final : public engine::EngineSystem {
 public:
  void Add(MinimapMarker* m);
  void Remove(MinimapMarker* m);
  void Add(Minimap* m);
  void Remove(Minimap* m);
  const std::vector<engine::Ref<MinimapMarker>>& markers() const { return markers_; }
  Minimap* main() const;

 private:
  std::vector<engine::Ref<MinimapMarker>> markers_;
  std::vector<engine::Ref<Minimap>> maps_;
};

}  // namespace kits::minimap
