/*
 * Stores a material's properties in two ways: the names the shader reads have members of their
 * own, and other names go into two lists searched from the front, one for floats and one for
 * colours. Each accessor tests the reserved names of its own type before it searches its list. The
 * lists are independent, so one name can hold both a float and a colour.
 */
#include "platform/render/material.h"

#include "platform/core/register.h"

namespace engine {

FS_REGISTER(Material) {
  t.Field("name", &Material::name);
  t.Field("color", &Material::color);
  t.Op("SetFloat", &Material::SetFloat);
  t.Op("GetFloat", &Material::GetFloat);
  t.Op("SetColor", &Material::SetColor);
  t.Op("GetColor", &Material::GetColor);
  t.Op("HasProperty", &Material::HasProperty);
}

namespace {
constexpr std::string_view kColor = "_Color";
constexpr std::string_view kDamage = "_DamageColor";
constexpr std::string_view kBurn = "_BurnLevel";
constexpr std::string_view kVisibility = "_Visibility";
}  // namespace

// The copy is a new object, so its version starts again at 0. A field added to Material must be
// copied here by hand, or clones get its default.
std::shared_ptr<Material> Material::Clone() const {
  auto m = std::make_shared<Material>(name + " (Instance)", color);
  m->blend = blend;
  m->lit = lit;
  m->cullBack = cullBack;
  m->floats_ = floats_;
  m->colors_ = colors_;
  m->burn_ = burn_;
  m->visibility_ = visibility_;
  m->damage_ = damage_;
  return m;
}

// The version rises even when the value stays the same. A known name is overwritten in place, so a
// name occurs at most once in the list.
void Material::SetFloat(const std::string& property, float value) {
  ++version_;
  if (property == kBurn) { burn_ = value; return; }
  if (property == kVisibility) { visibility_ = value; return; }
  for (FloatProp& p : floats_)
    if (p.name == property) { p.value = value; return; }
  floats_.push_back({property, value});
}

// An unknown name reads as 0, just like one set to 0; HasProperty tells them apart.
float Material::GetFloat(const std::string& property) const {
  if (property == kBurn) return burn_;
  if (property == kVisibility) return visibility_;
  for (const FloatProp& p : floats_)
    if (p.name == property) return p.value;
  return 0;
}

void Material::SetColor(const std::string& property, Color value) {
  ++version_;
  if (property == kColor) { color = value; return; }
  if (property == kDamage) { damage_ = value; return; }
  for (ColorProp& p : colors_)
    if (p.name == property) { p.value = value; return; }
  colors_.push_back({property, value});
}

Color Material::GetColor(const std::string& property) const {
  if (property == kColor) return color;
  if (property == kDamage) return damage_;
  for (const ColorProp& p : colors_)
    if (p.name == property) return p.value;
  return Color::clear;
}

bool Material::HasProperty(const std::string& property) const {
  // The shader's own properties always exist, set or not.
  if (property == kColor || property == kDamage || property == kBurn || property == kVisibility) return true;
  for (const FloatProp& p : floats_)
    if (p.name == property) return true;
  for (const ColorProp& p : colors_)
    if (p.name == property) return true;
  return false;
}

}  // namespace engine
