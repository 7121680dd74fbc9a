// What the selectors' files share among themselves.
#pragma once
#include <stdint.h>

#include "selectors/selector.h"

namespace selectors {

// Operations column items, in the order of both classes' columns.
enum OpItem : uint8_t {
    OP_EDIT, OP_DELETE, OP_RENAME, OP_LOAD, OP_SAVE,
    OP_SCALE = 5, OP_TAKE = 6, OP_PUT = 7,  // font selector
    OP_COPY = 5, OP_SHIFT = 6,              // keyboard selector
};

// The operations' letter keys, as records hold them; F4, F5, F6 and F8 act like E, C, R, D.
constexpr uint16_t KEY_E = ui::key::letter(0x12, 'E'), KEY_D = ui::key::letter(0x20, 'D'),
                   KEY_R = ui::key::letter(0x13, 'R'), KEY_C = ui::key::letter(0x2E, 'C'),
                   KEY_S = ui::key::letter(0x1F, 'S'), KEY_P = ui::key::letter(0x19, 'P');

// Left frame column of the right-hand window, where its contents are placed.
constexpr uint8_t RIGHT_COL = 31;

Selector& selector_of(const ui::Panel* p);
bool is_open(const Selector& s);
// Everything of an open selector drawn again from the library and the cursor.
void refresh(Selector& s);
// Entry texts and flags from the library; the cursor limited to the New entry.
void rebuild_entries(Selector& s);
void open_ops(Selector& s);
void close_selector(Selector& s);
// Disabled states of the operations column (the New entry has no Delete, Rename, Save).
void update_ops(Selector& s);

// Operations (operations.cpp).
extern ui::PanelItem font_op_items[], keyboard_op_items[];
extern bool block_cut;  // the block buttons are Cut and Paste instead of Copy and PstOvr
// Insert and the second click: toggles the current object's mark (moving the cursor one
// down when asked), or on the New entry opens the New dialog (only when `on_new`).
void mark_action(Selector& s, bool move_down, bool on_new);
void new_object(Selector& s);
// An operation by its letter or F-key, whichever pane has the focus.
void perform_key(Selector& s, uint16_t key);
void toggle_block_mode();
void open_state_window();

}  // namespace selectors
