/*
 * Supplies the kit's defaults, taken from the header's member initializers.
 */
#include "kits/shooter/shooter_settings.h"

namespace kits::shooter {

ShooterSettings DefaultShooterSettings() { return ShooterSettings{}; }

}  // namespace kits::shooter
