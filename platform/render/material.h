// Material: a colour and named float and colour properties read by the shader.
//
// The built-in shader gives these names their meaning:
//   _Color        the main colour (same as `color`)
//   _DamageColor  a tint laid over the lit colour; its alpha is the flash strength (0 none)
//   _BurnLevel    0 intact .. 1 charred
//   _Visibility   1 opaque .. 0 gone; below 1 the material is drawn alpha blended
// Other names are kept (HasProperty sees them) but draw nothing.
//
// Materials are Objects so scripts can reach them through a renderer's `material`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/type_info.h"
#include "platform/math/color.h"

namespace engine {

class Material final : public Object {
  FS_OBJECT(Material, Object)
  enum class Blend : std::uint8_t {
    Auto,      // opaque unless colour alpha or _Visibility is below 1, then alpha blended
    Alpha,     // always alpha blended
    Additive,  // glow: adds to what is behind (particles, flashes)
  };

  Material() = default;
  explicit Material(std::string n, Color c = Color::white) : name(std::move(n)), color(c) {}
  static std::shared_ptr<Material> Create(std::string name, Color c = Color::white) {
    return std::make_shared<Material>(std::move(name), c);
  }
  // A copy with every property, named "<name> (Instance)".
  std::shared_ptr<Material> Clone() const;

  std::string name = "Material";
  Color color = Color::white;
  Blend blend = Blend::Auto;
  bool lit = true;        // false: colour as is, no light or fog shading
  bool cullBack = true;   // false: both faces drawn

  void SetFloat(const std::string& property, float value);
  float GetFloat(const std::string& property) const;
  void SetColor(const std::string& property, Color value);
  Color GetColor(const std::string& property) const;
  bool HasProperty(const std::string& property) const;

  // Fast access for the renderer.
  float burnLevel() const { return burn_; }
  float visibility() const { return visibility_; }
  Color damageColor() const { return damage_; }
  bool transparent() const {
    return blend != Blend::Auto || color.a < 0.999f || visibility_ < 0.999f;
  }
  // Bumped by every write; a backend can skip re-sending unchanged uniforms.
  std::uint32_t version() const { return version_; }

 private:
  struct FloatProp { std::string name; float value; };
  struct ColorProp { std::string name; Color value; };
  std::vector<FloatProp> floats_;  // properties without a fixed meaning
  std::vector<ColorProp> colors_;
  float burn_ = 0;
  float visibility_ = 1;
  Color damage_{0, 0, 0, 0};
  std::uint32_t version_ = 0;
};

}  // namespace engine
