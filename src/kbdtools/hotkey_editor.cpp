// HotKey Editor window: while it is open INT 09h points at the key capture, which swallows
// every key but the main Enter and asks for a redisplay after each byte.
#include "kbdtools/hotkey_editor.h"

#include "data/panel_ids.h"
#include "kbdtools/hotkey_capture.h"
#include "kbdtools/key_names.h"
#include "platform/platform.h"
#include "platform/services.h"
#include "ui/dialog.h"

namespace kbdtools {

namespace {

using namespace ui;

constexpr uint8_t KEYBOARD_VECTOR = 0x09;
constexpr uint8_t LINE_COL = 2, LINE_ROW = 7, LINE_WIDTH = 45;

struct EditorState {
    FarAddr previous;   // the INT 09h vector before the capture
    bool hooked;
};
EditorState editor;

bool capture_hook() { return capture_interrupt(); }

void show_sequence() {
    char line[LINE_WIDTH + 1];
    for (uint8_t i = 0; i < LINE_WIDTH; ++i) line[i] = ' ';
    line[LINE_WIDTH] = 0;
    keys::format_key_sequence(capture.sequence, SEQUENCE_SIZE, line);
    write_window_text(colour::INTERIOR, LINE_COL, LINE_ROW, line);
}

void set_sequence(const uint8_t* from) {
    platform::irq_disable();  // the capture must not run in the middle of the copy
    copy_sequence(capture.sequence, from);
    capture.first_key_clears = true;
    platform::irq_enable();
}

void accept() {
    platform::irq_disable();
    copy_sequence(capture.undo, capture.sequence);
    platform::irq_enable();
    show_sequence();
    close_panel(&hotkey_editor);
}

void ok_item(Panel*, PanelItem*, uint16_t) { accept(); }
void undo_item(Panel*, PanelItem*, uint16_t) {
    set_sequence(capture.undo);
    show_sequence();
}
void accept_key(Panel*, const Event&, EventRecord*) { accept(); }
void redisplay_key(Panel*, const Event&, EventRecord*) { show_sequence(); }

// Once the window is drawn: the keyboard goes to the capture.
void after_open(Panel*) {
    editor.previous = svc::dos_get_vector(KEYBOARD_VECTOR);
    svc::dos_set_vector(KEYBOARD_VECTOR, platform::capture_entry(capture_hook, editor.previous));
    editor.hooked = true;
    show_sequence();
}

// Every way out: the keyboard back to its handler, then the undo copy is the result (Ok
// made it the new keys, Cancel left the old ones there).
void on_close(Panel*) {
    if (editor.hooked) svc::dos_set_vector(KEYBOARD_VECTOR, editor.previous);
    editor.hooked = false;
    clear_posted_key();  // a redisplay request must not reach the panels below
    copy_sequence(capture.sequence, capture.undo);
}

char t_ok[] = "   &Ok   ";
char t_undo[] = "  &Undo  ";
char t_cancel[] = " &Cancel ";

// The capture swallows every key but the main Enter: the buttons act by the mouse.
PanelItem editor_items[] = {
    {item_flag::BUTTON, ok_item, nullptr, 0, 8, 9, t_ok},
    {item_flag::BUTTON, undo_item, nullptr, 0, 20, 9, t_undo},
    {item_flag::BUTTON, close_item, nullptr, 0, 32, 9, t_cancel},
};

constinit const KeyEntry editor_keys[] = {
    {accept_key, key::ENTER},
    {redisplay_key, REDISPLAY_KEY},
    {nullptr, 0},
};

WindowDef editor_window = {&frame_double, CENTRED, 4, 49, 10,
                           "\xFF HotKey Editor\0"
                           "Now press the key sequence for the new HotKey\r"
                           "and then hit the MAIN Enter.If you will press\r"
                           "the Gray Enter, the old key sequence will be\r"
                           "restored."};

}  // namespace

Panel hotkey_editor = {after_open, do_nothing_panel, on_close, HK_OK,
                       panel_flag::CALLBACKS | panel_flag::DIALOG, editor_keys, editor_items, 3,
                       &editor_window, nullptr, nullptr, 0, data::HOTKEY_EDITOR};

void open_hotkey_editor(uint8_t* sequence, uint8_t key_limit, char* field, Panel* parent) {
    swap_palette(2, colour::NOTICE_PALETTE, 4);  // the notices' colours while it is open
    start_capture(sequence, key_limit);
    clear_posted_key();
    run_modal(&hotkey_editor);
    keys::format_key_sequence(sequence, key_limit, field);
    swap_palette(2, colour::NOTICE_PALETTE, 4);
    if (parent) redraw_panel(parent);
}

}  // namespace kbdtools
