// The font and keyboard selectors: one implementation parametrised by the selector class.
// Each is a list of the library's objects of one kind plus a New entry (the menu bar's
// Fonts or Keyboards pull-down), an operations column beside it and a picture of the
// current object (the ASCII Table or the Keyboard) on the right.
#pragma once
#include <stdint.h>

#include "ui/panel.h"

namespace selectors {

constexpr uint8_t LIST_ROWS = 19;   // objects, the New entry, blank entries
constexpr uint8_t ENTRY_TEXT = 20;  // "~" or " ", blank, 16 name bytes or the New text, 0

struct Selector {
    uint8_t kind;            // lib::KIND_LAYOUT or lib::KIND_FONT
    uint8_t* cursor;         // the saved cursor: current layout or font index (count = New)
    const char* new_entry;   // the New entry's text
    const char* subject;     // "Keyboard: " or "Font: " in the name-collision question
    const char* add_title;   // window titles with their body text: New and Rename dialogs
    const char* rename_title;
    ui::Panel* list;         // the pull-down of its menu-bar title
    ui::Panel* ops;          // the operations column
    ui::WindowDef* right;    // " Keyboard " or " ASCII Table "
    char (*texts)[ENTRY_TEXT];
    bool right_open;         // the right-hand window could be opened
};

extern Selector keyboards, fonts;
// The Keyboards and Fonts pull-downs of the menu bar.
extern ui::Panel keyboard_list, font_list;

// Start-up: both lists from the library, the current font in character-generator block 1.
void prepare_selectors();
// Start-up with the font selector open: the operations column takes the focus and the
// duplicate-name check runs.
void start_in_font_selector();

// The list rebuilt from the library keeping the cursor index, then the duplicate-name
// check; redrawn if open. Called after every change of the list.
void rebuild_selector(Selector& s);
// Makes the names of the objects of each kind unique, asking the user for each pair
// (layouts first, then fonts). Does nothing while it is already running.
void resolve_duplicate_names();

}  // namespace selectors
