/*
 * Keeps the lists of shown markers and maps and turns world positions into map coordinates.
 * Components enter the system's lists in OnEnable and leave in OnDisable. Refresh caches the
 * player's position and heading, and WorldToMap and CollectMarkers work from that cache, so they
 * are as current as the last Refresh.
 */
#include "kits/minimap/minimap.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/math/mathf.h"

namespace kits::minimap {

using engine::Vector2;
using engine::Vector3;

namespace {

MinimapSystem* System() {
  engine::Engine* e = engine::Engine::Current();
  return e ? &e->System<MinimapSystem>() : nullptr;
}

// With x before z, atan2 measures clockwise from +Z: facing +X gives 90, and facing -X gives -90,
// which becomes 270.
float Heading(const engine::Transform* t) {
  const Vector3 f = t->forward();
  if (f.x * f.x + f.z * f.z < 1e-12f) return 0;  // looking straight up or down
  float h = std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg;
  return h < 0 ? h + 360.0f : h;
}

template <class T>
void Erase(std::vector<engine::Ref<T>>& v, const T* x) {
  // Also drops entries whose object is gone.
  v.erase(std::remove_if(v.begin(), v.end(), [x](const engine::Ref<T>& r) { return !r || r.Get() == x; }), v.end());
}

}  // namespace

// ---- system ---------------------------------------------------------------------------

void MinimapSystem::Add(MinimapMarker* m) {
  // Erasing first prevents duplicates and moves a marker that is shown again to the end of the
  // order.
  Erase(markers_, m);
  markers_.push_back(m);
}
void MinimapSystem::Remove(MinimapMarker* m) { Erase(markers_, m); }
void MinimapSystem::Add(Minimap* m) {
  Erase(maps_, m);
  maps_.push_back(m);
}
void MinimapSystem::Remove(Minimap* m) { Erase(maps_, m); }

// Maps are appended when shown and Erase keeps the order of the rest, so walking backwards finds
// the latest one still alive.
Minimap* MinimapSystem::main() const {
  for (auto it = maps_.rbegin(); it != maps_.rend(); ++it)
    if (Minimap* m = it->Get()) return m;
  return nullptr;
}

// ---- marker ---------------------------------------------------------------------------

void MinimapMarker::OnEnable() {
  if (auto* s = System()) s->Add(this);
}
void MinimapMarker::OnDisable() {
  if (auto* s = System()) s->Remove(this);
}

FS_REGISTER(MinimapMarker) {
  t.Namespace("kits.minimap");
  t.Field("isActive", &MinimapMarker::isActive);
  t.Field("icon", &MinimapMarker::icon);
  t.Field("color", &MinimapMarker::color);
  t.Field("size", &MinimapMarker::size);
  t.Field("rotateWithObject", &MinimapMarker::rotateWithObject);
  t.Field("keepAtEdge", &MinimapMarker::keepAtEdge);
}

// ---- minimap --------------------------------------------------------------------------

void Minimap::ApplySettings(const MinimapSettings& s) {
  worldExtent = s.worldExtent;
  followPlayer = s.followPlayer;
  worldCenter = s.worldCenter;
  rotateWithPlayer = s.rotateWithPlayer;
}

void Minimap::SetPlayerTarget(engine::Transform* t) {
  player = t;
  Refresh();
}

void Minimap::Refresh() {
  // With no target, or a destroyed one, the cached position and heading stay as they were.
  if (const engine::Transform* t = player.Get()) {
    playerPosition_ = t->position();
    playerHeading_ = Heading(t);
  }
}

float Minimap::extent() const {
  // isfinite also rejects NaN and infinity. WorldToMap divides by this result, so it must be above
  // zero.
  if (std::isfinite(worldExtent) && worldExtent > 0) return worldExtent;
  if (!reportedExtent_) {
    engine::Debug::LogError("Minimap \"" + name() + "\": worldExtent must be a number > 0, given " +
                            std::to_string(worldExtent) + "; using " + std::to_string(MinimapSettings{}.worldExtent));
    reportedExtent_ = true;
  }
  return MinimapSettings{}.worldExtent;
}

// Height is ignored and the result is not clamped, so values beyond 1 mean off the map. With
// extent 100, centre at the origin and north up, a point at x = 50 maps to (0.5, 0). If the map
// turns and the player faces +X (heading 90), the same point becomes (0, 0.5): straight ahead is
// up.
Vector2 Minimap::WorldToMap(Vector3 world) const {
  const Vector3 rel = world - center();
  const float e = extent();
  Vector2 p(rel.x / e, rel.z / e);
  if (rotateWithPlayer) {
    // Turn the player's heading to map up.
    const float h = playerHeading_ * engine::Mathf::Deg2Rad;
    const float c = std::cos(h), s = std::sin(h);
    p = Vector2(p.x * c - p.y * s, p.x * s + p.y * c);
  }
  return p;
}

void Minimap::CollectMarkers(std::vector<MarkerView>& out) const {
  out.clear();
  const MinimapSystem* sys = System();
  if (!sys) return;
  for (const auto& ref : sys->markers()) {
    const MinimapMarker* m = ref.Get();
    if (!m || !m->isActive || !m->isActiveAndEnabled()) continue;
    MarkerView v;
    v.marker = m;
    v.world = m->transform()->position();
    v.map = WorldToMap(v.world);
    // The map is square, so the larger of the two offsets decides whether a marker is inside.
    const float reach = std::max(std::fabs(v.map.x), std::fabs(v.map.y));
    if (reach > 1) {
      if (!m->keepAtEdge) continue;
      // Dividing both parts keeps the direction from the centre: (2, 1) has reach 2 and is pinned
      // at (1, 0.5).
      v.map = v.map / reach;
      v.atEdge = true;
    }
    if (m->rotateWithObject) {
      // On a turning map the icon's heading is relative to the player's: 30 for the object and 90
      // for the player gives -60, wrapped to 300.
      float h = Heading(m->transform()) - (rotateWithPlayer ? playerHeading_ : 0.0f);
      v.heading = engine::Mathf::Repeat(h, 360.0f);
    }
    out.push_back(v);
  }
}

// Runs the whole collection, so it counts what would be drawn, not all markers registered.
int Minimap::markerCount() const {
  std::vector<MarkerView> v;
  CollectMarkers(v);
  return static_cast<int>(v.size());
}

void Minimap::LateUpdate() { Refresh(); }

void Minimap::OnEnable() {
  if (auto* s = System()) s->Add(this);
  // Fills the cache at once, so a map read before its first LateUpdate does not show stale values.
  Refresh();
}
void Minimap::OnDisable() {
  if (auto* s = System()) s->Remove(this);
}

Minimap* Minimap::Main() {
  MinimapSystem* s = System();
  return s ? s->main() : nullptr;
}

FS_REGISTER(Minimap) {
  t.Namespace("kits.minimap");
  t.Field("player", &Minimap::player);
  // Written directly, without passing through ApplySettings, which is why extent() checks the
  // value each time it is read.
  t.Field("worldExtent", &Minimap::worldExtent);
  t.Field("followPlayer", &Minimap::followPlayer);
  t.Field("worldCenter", &Minimap::worldCenter);
  t.Field("rotateWithPlayer", &Minimap::rotateWithPlayer);
  t.Op("SetPlayerTarget", &Minimap::SetPlayerTarget);
  t.Op("playerPosition", &Minimap::playerPosition);
  t.Op("playerHeading", &Minimap::playerHeading);
  t.Op("markerCount", &Minimap::markerCount);
  t.StaticOp("Main", &Minimap::Main);
}

}  // namespace kits::minimap
