// The context help window: below the 25 rows of the environment, shown by shrinking the
// character cells to 8 lines, with the text of the help object that matches the top panel.
#pragma once
#include <stdint.h>

#include "ui/panel.h"

namespace help {

// Applies the stored help state: cell height, redraw hook, fonts, and the current text.
// Does nothing while help is unavailable (normal cell height below 14).
void help_switch();
// Looks up and draws the text for the current context (the panel engine's redraw hook
// while help is on; the argument is not used).
void help_refresh(ui::Panel* = nullptr);
// Ctrl-PgDn / Ctrl-PgUp while help is on.
void help_next_page();
void help_prev_page();
// Takes the normal cell height from the BIOS (after a mode set: at start and after every
// Screen Mode switch), draws the help window into video memory below the 25 rows and
// applies the help state.
void draw_help_window();

// F1: flips the stored state, switches, and brings the Help pull-down's field up to date.
void help_key(ui::Panel*, const ui::Event&, ui::EventRecord*);
// Value-list routine of the Help pull-down's help item: the same flip and switch.
void help_item_toggle(ui::Panel* list);
// Global keys Ctrl-PgUp and Ctrl-PgDn.
void prev_page_key(ui::Panel*, const ui::Event&, ui::EventRecord*);
void next_page_key(ui::Panel*, const ui::Event&, ui::EventRecord*);

// Called after a switch has rebuilt the environment font, so that whoever shows a font of
// the library in the second character set loads it again for the new height.
extern void (*after_switch)();

// State for tests: the page shown and whether help can be switched on at all.
uint8_t current_page();
bool available();

}  // namespace help
