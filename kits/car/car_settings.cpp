/*
 * Supplies the built-in handling presets and the settings object that selects one by index. The
 * first settings object to wake becomes the shared instance and stays so until it is destroyed or
 * the statics are reset. SetPreset checks the index on the way in, and preset() checks it again on
 * the way out, because the public presets list may have shrunk in between.
 */
#include "kits/car/car_settings.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/register.h"

namespace kits::car {

using engine::Ref;

namespace {
Ref<CarKitSettings> g_instance;
const bool g_reset = (engine::RegisterStaticReset([] { g_instance = nullptr; }), true);
}  // namespace

CarSettings DefaultCarSettings() { return CarSettings{}; }

std::vector<HandlingPreset> DefaultHandlingPresets() {
  // The size must match the rows below, and their positions matter: kSimulatorPreset,
  // kFallbackPreset and kFunPreset point at rows 0, 2 and 4. Each row follows HandlingPreset's
  // field order, so reordering the struct's floats would change the handling without a compile
  // error.
  std::vector<HandlingPreset> p(5);
  // Simulator: the tyres alone hold the car; no assists.
  p[0] = {"Simulator", 0.9f, 0.85f, 0.35f, 0.0f, 0.0f, 0.0f, 0.4f, 0.35f, 1.0f};
  p[1] = {"Realistic", 1.0f, 0.9f, 0.4f, 0.1f, 0.1f, 0.3f, 0.6f, 0.4f, 1.0f};
  p[2] = {"Balanced", 1.15f, 1.0f, 0.5f, 0.25f, 0.25f, 0.6f, 1.0f, 0.45f, 1.05f};
  p[3] = {"Arcade", 1.35f, 1.1f, 0.6f, 0.45f, 0.45f, 0.9f, 1.6f, 0.5f, 1.15f};
  // Fun: sticky tyres, quick steering, strong assists.
  p[4] = {"Fun", 1.6f, 1.25f, 0.7f, 0.65f, 0.6f, 1.0f, 2.2f, 0.55f, 1.3f};
  return p;
}

CarKitSettings::CarKitSettings() : presets(DefaultHandlingPresets()) {}

bool CarKitSettings::SetPreset(int index) {
  // With the five default presets 0 to 4 pass; a refused index leaves the selection as it was.
  if (index < 0 || index >= presetCount()) {
    engine::Debug::LogError("CarKitSettings.SetPreset: no preset " + std::to_string(index) + " (there are " +
                            std::to_string(presetCount()) + ")");
    return false;
  }
  selected_ = index;
  return true;
}

const HandlingPreset& CarKitSettings::preset() const {
  if (selected_ >= 0 && selected_ < presetCount()) return presets[static_cast<std::size_t>(selected_)];
  return FallbackPreset();
}

const HandlingPreset& CarKitSettings::FallbackPreset() {
  // Built on first use and kept, so the returned reference stays valid and edits to an object's
  // own presets do not reach it.
  static const std::vector<HandlingPreset> builtIn = DefaultHandlingPresets();
  return builtIn[kFallbackPreset];
}

CarKitSettings* CarKitSettings::Instance() { return g_instance.Get(); }

void CarKitSettings::Awake() {
  if (!g_instance) g_instance = this;
}

void CarKitSettings::OnDestroy() {
  // Destroying a second settings object leaves the instance alone. When the holder goes, one that
  // is already awake does not move up, as only Awake fills the place.
  if (g_instance == this) g_instance = nullptr;
}

static CarKitSettings* InstanceOp() { return CarKitSettings::Instance(); }

FS_REGISTER(CarKitSettings) {
  t.Namespace("kits.car");
  t.Order(-50);  // before the cars read it
  // The setter drops SetPreset's result, so a bad index shows up only in the log.
  t.Property<int>("selectedPreset", [](CarKitSettings& s) { return s.selectedPreset(); },
                  [](CarKitSettings& s, int i) { s.SetPreset(i); });
  t.Property<std::string>("presetName", [](CarKitSettings& s) { return s.presetName(); }, nullptr);
  t.Property<int>("presetCount", [](CarKitSettings& s) { return s.presetCount(); }, nullptr);
  t.Field("mobileControl", &CarKitSettings::mobileControl);
  t.Op("SetPreset", &CarKitSettings::SetPreset);
  t.Op("SetMobileControl", &CarKitSettings::SetMobileControl);
  t.StaticOp("Instance", &InstanceOp);
}

}  // namespace kits::car
