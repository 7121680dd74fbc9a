// The one live settings block, initialised at compile time with the shipped values.
#include "data/settings_block.h"

namespace data {

constinit SettingsBlock settings_block __attribute__((section(".data.settings"))) =
    default_settings();

}  // namespace data
