// The file selector's drive chooser: one button per existing drive, rebuilt at each opening.
#include "platform/services.h"
#include "ui/file_selector_state.h"

namespace ui {

namespace {

constexpr uint8_t DRIVES = 26;
constexpr uint8_t BUTTON_STEP = 5, FIRST_ROW = 4, ROW_STEP = 2, MIN_WIDTH = 23;
constexpr uint8_t MANY_DRIVES = 13;  // from here on the buttons take two rows
constexpr uint8_t C_PROMPT = 81;

char texts[DRIVES][4];
PanelItem items[DRIVES];
WindowDef window;
uint8_t last_chosen;

void drive_closed(Panel* p);
Panel drive_panel = {do_nothing_panel, do_nothing_panel, drive_closed, 0,
                     panel_flag::CALLBACKS | panel_flag::WINDOW | panel_flag::KEYS, keys_value_grid,
                     items, 0, &window, nullptr, nullptr, 0};

// A drive that DOS cannot read (no disk) fails here after the critical-error beep, and the
// chooser stays open.
void drive_chosen(Panel* p, PanelItem* it, uint16_t) {
    uint8_t letter = uint8_t(it->text[1]);
    uint8_t drive = uint8_t(letter - 'A' + 1);
    svc::dos_set_logical_drive(drive);
    if (!svc::dos_drive_ready(drive)) return;
    InputLine& f = *fs::params->name_field;
    for (uint16_t i = 0; i < f.length; ++i) f.buffer[i] = ' ';
    f.buffer[0] = char(letter);
    f.buffer[1] = ':';
    close_panel(p);
}

void drive_closed(Panel* p) {
    last_chosen = p->current;
    fs::reload();
    fs::set_focus(1);
}

}  // namespace

void choose_drive(Panel*, PanelItem*, uint16_t) {
    uint8_t n = 0;
    for (uint8_t d = 1; d <= DRIVES; ++d) {
        if (!svc::dos_drive_exists(d)) continue;
        char* t = texts[n];
        t[0] = t[2] = ' ';
        t[1] = char('A' + d - 1);
        PanelItem& it = items[n++];
        it.flags = item_flag::BUTTON;
        it.handler = drive_chosen;
        it.key = uint8_t(t[1]);
        it.text = t;
    }
    if (!n) return;
    uint8_t per_row = n < MANY_DRIVES ? n : uint8_t(n / 2 + (n & 1));
    uint8_t indent = n & 1 ? 2 : 0;
    uint8_t row_width = uint8_t(BUTTON_STEP * per_row);
    uint8_t width = uint8_t(row_width + 5 > MIN_WIDTH ? row_width + 5 : MIN_WIDTH);
    uint8_t shift = uint8_t((width - row_width) / 2 + 1);
    for (uint8_t i = 0; i < n; ++i) {
        uint8_t row = uint8_t(i / per_row);
        items[i].col = uint8_t(shift + (row ? indent : 0) + BUTTON_STEP * (i % per_row));
        items[i].row = uint8_t(FIRST_ROW + ROW_STEP * row);
    }
    window = {fs::params->window->frame, CENTRED, CENTRED, width, uint8_t(items[n - 1].row + 1), "Select"};
    drive_panel.item_count = n;
    drive_panel.current = drive_panel.saved_index = last_chosen < n ? last_chosen : 0;
    open_panel(&drive_panel);
    if (drive_panel.flags & panel_flag::OPEN) write_window_text(C_PROMPT, CENTRED, 2, "Select drive letter");
}

}  // namespace ui
