// The State Window dialog: the box slides up to row 2 (unless Scroll Windows is OFF), grows
// by the Return row and runs modally; the indicator text is edited in place in its item.
#include "data/panel_ids.h"
#include "data/settings_block.h"
#include "kbdtools/help_switch_guard.h"
#include "kbdtools/state_parts.h"
#include "kbdtools/state_window.h"
#include "platform/memory_map.h"
#include "platform/vga.h"
#include "ui/dialog.h"

namespace kbdtools {

using namespace ui;
using namespace state;

namespace {

void text_finish(Panel* p, const Event&, EventRecord*) { close_panel(p); }

InputLine text_line = {0, colour::ITEM + item_flag::SELECTED, 21, 6, t_text + 1, 3, 3, 0, 0};

void text_after_open(Panel* p) {
    set_input_line(&text_line);
    input_accept = text_finish;
    // Tab and Esc end the editing too; they go before the line's own keys, which take any key.
    constexpr uint16_t ENDS[] = {key::TAB, key::ESC};
    for (uint16_t k : ENDS)
        if (EventRecord* r = register_key(k, text_finish, p)) r->scope = scope::PANEL;
    register_input_keys(p);
    draw_input_line();
}

void text_on_close(Panel*) {
    for (uint8_t i = 0; i < 3; ++i) state_settings.text[i] = uint8_t(t_text[1 + i]);
    hide_cursor();
    draw_items(&state_window);
}

bool scrolling() { return data::settings_block.scroll_windows == data::option::ON_FIRST_ON; }

// The window drawn at each row in turn and taken away again.
void slide(uint8_t from, uint8_t to) {
    for (uint8_t row = from;; row = uint8_t(from < to ? row + 1 : row - 1)) {
        state_def.row = row;
        if (open_window(state_def)) {
            draw_items(&state_window);
            vga::wait_retrace_end();
            close_window();
        }
        if (row == to) break;
    }
}

uint16_t screen_bytes() { return uint16_t(geometry.rows * geometry.stride()); }

}  // namespace

// Its current index names the text item, so the help shows that item's text.
Panel state::text_editor = {text_after_open, do_nothing_panel, text_on_close, SW_TEXT,
                            panel_flag::CALLBACKS, nullptr, nullptr, 0, nullptr, nullptr,
                            nullptr, 0, data::STATE_WINDOW};

// The keyboard selector's windows already use colour entries 35..38 on 2..5, the set the
// State Window is drawn with, so they are not exchanged here again.
void overlaid::open_state_window() {
    load_layout_settings();
    FarPtr screen = FarPtr::at(geometry.video_segment, geometry.page_offset);
    FarPtr copy = FarPtr::at(memory_map::scratch_screen());
    far_move(copy, screen, screen_bytes());
    swap_palette(6, ITEM_PALETTE, 8);
    hide_mouse();
    if (scrolling()) slide(BOX_ROW, OPEN_ROW + 1);
    show_mouse();
    state_def.row = OPEN_ROW;
    state_def.rows = BOX_ROWS + 1;
    items[SW_RETURN].row = RETURN_ROW;
    {
        FontOnlyHelpSwitch help_switch;
        run_modal(&state_window, KEEP_ALL);  // the global keys stay
    }
    items[SW_RETURN].row = HIDDEN_ROW;
    state_def.rows = BOX_ROWS;
    hide_mouse();
    if (scrolling()) slide(OPEN_ROW, BOX_ROW);
    state_def.row = BOX_ROW;
    far_move(screen, copy, screen_bytes());
    show_mouse();
    swap_palette(6, ITEM_PALETTE, 8);
}

}  // namespace kbdtools
