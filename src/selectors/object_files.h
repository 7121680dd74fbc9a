// The Load and Save buttons of the two selectors: the file selector on ".fnt" and ".kbd"
// files, and what its Load and Save buttons do with the chosen file.
#pragma once
#include <stdint.h>

namespace selectors {

// Fonts' Load button: a ".fnt" file into a new font; true when the library changed.
bool load_fonts_dialog();
// Fonts' Save button, for the font at that index among the fonts.
void save_font_dialog(uint8_t font);
// Keyboards' Load button: the layouts of a ".kbd" file; true when the library changed.
bool load_layouts_dialog();
// Keyboards' Save button, for the layout at that index among the layouts.
void save_layout_dialog(uint8_t layout);

// The dialogs themselves, in the file dialogs' overlay: called only by the gates above
// (object_files_gates.cpp).
namespace overlaid {
bool load_fonts_dialog();
void save_font_dialog(uint8_t font);
bool load_layouts_dialog();
void save_layout_dialog(uint8_t layout);
}  // namespace overlaid

}  // namespace selectors
