// Layouts of the X keyboard database through libxkbcommon: the characters of the 47
// character keys of a compiled keymap, and the variants its registry lists for a layout.
#pragma once
#include <string>
#include <vector>

#include "vesktool/layout_import.h"

namespace vesktool {

// Compiles the keymap of rules "evdev", model "pc105" and the layout and variant (empty: the
// base) and takes each key's level-1 character as unshifted and level-2 as shifted; a key
// with one level gives its level-1 character with Shift too. A layout libxkbcommon cannot
// compile gives its own messages as the error.
struct XkbKeys {
    bool ok = false;
    LayoutKeys keys{};
    std::string error;
};
XkbKeys read_xkb_keys(const std::string& layout, const std::string& variant);

struct XkbVariant {
    std::string variant;  // empty: the layout's base
    std::string description;
};
struct XkbVariants {
    bool ok = false;
    std::vector<XkbVariant> list;  // the base first, then the registry's order
    std::string error;
};
// What libxkbcommon's registry (the evdev rules with their exotic extras) knows of a layout.
XkbVariants xkb_variants(const std::string& layout);

}  // namespace vesktool
