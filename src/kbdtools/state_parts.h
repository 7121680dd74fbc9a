// What the State Window's files share: the items and window of the dialog and the box.
#pragma once
#include <stdint.h>

#include "ui/panel.h"

namespace kbdtools::state {

constexpr uint8_t BOX_ROW = 14, OPEN_ROW = 2, BOX_ROWS = 7;
constexpr uint8_t RETURN_ROW = 8, HIDDEN_ROW = 80;  // the Return item only while open
constexpr uint8_t ITEM_PALETTE = 63;               // swapped onto 6..13 for the items
constexpr uint8_t ITEMS = 11, BOX_ITEMS = ITEMS - 1;  // the box shows all but Return

extern ui::PanelItem items[ITEMS];
extern ui::WindowDef state_def;
// The indicator text item: a double quote, the three characters, a double quote.
extern char t_text[];
// Edits the indicator text in place (the dialog's file).
extern ui::Panel text_editor;
// A value grid's current entry from its variable (the last entry for a value past it):
// each grid's before-open routine, and how the dialog's fields are filled.
void select_variable_entry(ui::Panel* grid);

}  // namespace kbdtools::state
