// The Driver pull-down with its value lists and the Repeat Rate grid.
#include "data/panel_ids.h"
#include "data/settings_block.h"
#include "kbdtools/global_hotkeys.h"
#include "shell/menu_tree.h"
#include "shell/options.h"
#include "shell/shell.h"

namespace shell::menus {

namespace {

using namespace ui;
using namespace ui::item_flag;
using data::settings_block;

const char* const release_values[] = {"Delete ~R~elease Info", "Leave ~R~elease Info "};
const char* const delay_values[] = {" 25", " 50", " 75", "100"};
const char* const numlock_values[] = {" (--", " (ON", "(OFF"};

Panel list_hma = value_list(value_list_toggle, &settings_block.tsr_data_in_hma, 2, off_on);
Panel list_release = value_list(value_list_toggle, &settings_block.release_info, 2, release_values);
Panel list_fastkey = value_list(shell::fastkey_toggle, &settings_block.fastkey, 2, off_on);
Panel list_delay = value_list(value_list_toggle, &settings_block.delay_value, 4, delay_values);
Panel list_numlock = value_list(value_list_toggle, &settings_block.numlock_state, 3, numlock_values);
Panel list_autoinsert = value_list(value_list_toggle, &settings_block.auto_insert, 2, off_on);
Panel list_graphics = value_list(value_list_toggle, &settings_block.graphics_support, 2, off_on);

char t_install[] = " &Install Driver         ";
char t_uninstall[] = " &Uninstall Driver       ";
char t_hotkeys[] = " &Select Global Hotkeys  ";
char t_hma[] = " TSR data in &HMA  ~~(OFF~~) ";
char t_release[] = " ~~Leave ~R~elease Info ~~    ";
char t_fastkey[] = " &FastKey State    ~~(OFF~~) ";
char t_repeat[] = " \xB3\xC0Repeat &Rate   ~~30.0~~/s ";
char t_delay[] = " \xC0\xC4\xC4" "Delay &Value  ~~ 25~~0ms ";
char t_numlock[] = " &NumLock State    ~~ (--~~) ";
char t_autoinsert[] = " &AutoInsert State ~~(OFF~~) ";
char t_graphics[] = " &Graphics Support ~~(OFF~~) ";

PanelItem driver_items[] = {
    {0, shell::install_item, nullptr, key::letter(0x17, 'I'), 1, 1, t_install},
    {0, shell::uninstall_item, nullptr, key::letter(0x16, 'U'), 1, 2, t_uninstall},
    {CHILD, nullptr, &kbdtools::global_hotkeys_list, key::letter(0x1F, 'S'), 1, 4, t_hotkeys},
    {CHILD, nullptr, &list_hma, key::letter(0x23, 'H'), 1, 5, t_hma},
    {CHILD, nullptr, &list_release, key::letter(0x13, 'R'), 1, 6, t_release},
    {CHILD, nullptr, &list_fastkey, key::letter(0x21, 'F'), 1, 8, t_fastkey},
    {CHILD, nullptr, &repeat_rate_grid, key::letter(0x13, 'R'), 1, 9, t_repeat},
    {CHILD, nullptr, &list_delay, key::letter(0x2F, 'V'), 1, 10, t_delay},
    {CHILD, nullptr, &list_numlock, key::letter(0x31, 'N'), 1, 11, t_numlock},
    {CHILD, nullptr, &list_autoinsert, key::letter(0x1E, 'A'), 1, 12, t_autoinsert},
    {CHILD | DISABLED, nullptr, &list_graphics, key::letter(0x22, 'G'), 1, 13, t_graphics},
};

// Separator lines at rows 3 and 7, drawn as body text in the frame colour.
#define VESK_SEPARATOR "\xC3\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xB4"
const char driver_title[] = "\xFF\0"
                            "\xFF\x00\x03\x03" VESK_SEPARATOR
                            "\xFF\x00\x07\x03" VESK_SEPARATOR;
#undef VESK_SEPARATOR
WindowDef driver_window = {&frame_single, 1, 1, 26, 13, driver_title};

// Repeat Rate grid: 32 rates listed column by column.
char t_r00[] = "30.0", t_r01[] = "26.7", t_r02[] = "24.0", t_r03[] = "21.8";
char t_r04[] = "20.0", t_r05[] = "18.5", t_r06[] = "17.1", t_r07[] = "16.0";
char t_r08[] = "15.0", t_r09[] = "13.3", t_r10[] = "12.0", t_r11[] = "10.9";
char t_r12[] = "10.0", t_r13[] = " 9.2", t_r14[] = " 8.5", t_r15[] = " 8.0";
char t_r16[] = " 7.5", t_r17[] = " 6.7", t_r18[] = " 6.0", t_r19[] = " 5.5";
char t_r20[] = " 5.0", t_r21[] = " 4.6", t_r22[] = " 4.3", t_r23[] = " 4.0";
char t_r24[] = " 3.7", t_r25[] = " 3.3", t_r26[] = " 3.0", t_r27[] = " 2.7";
char t_r28[] = " 2.5", t_r29[] = " 2.3", t_r30[] = " 2.1", t_r31[] = " 2.0";

#define VESK_RATE(text, key_code, col, row) {0, close_item, nullptr, key_code, col, row, text}
PanelItem rate_items[] = {
    VESK_RATE(t_r00, 0x0231, 2, 1), VESK_RATE(t_r01, 0x0332, 2, 2),
    VESK_RATE(t_r02, 0x0433, 2, 3), VESK_RATE(t_r03, 0x0534, 2, 4),
    VESK_RATE(t_r04, 0x0635, 8, 1), VESK_RATE(t_r05, 0x0736, 8, 2),
    VESK_RATE(t_r06, 0x0837, 8, 3), VESK_RATE(t_r07, 0x0938, 8, 4),
    VESK_RATE(t_r08, 0x0A39, 14, 1), VESK_RATE(t_r09, key::letter(0x1E, 'A'), 14, 2),
    VESK_RATE(t_r10, key::letter(0x30, 'B'), 14, 3), VESK_RATE(t_r11, key::letter(0x2E, 'C'), 14, 4),
    VESK_RATE(t_r12, key::letter(0x20, 'D'), 19, 1), VESK_RATE(t_r13, key::letter(0x12, 'E'), 19, 2),
    VESK_RATE(t_r14, key::letter(0x21, 'F'), 19, 3), VESK_RATE(t_r15, key::letter(0x22, 'G'), 19, 4),
    VESK_RATE(t_r16, key::letter(0x23, 'H'), 24, 1), VESK_RATE(t_r17, key::letter(0x17, 'I'), 24, 2),
    VESK_RATE(t_r18, key::letter(0x24, 'J'), 24, 3), VESK_RATE(t_r19, key::letter(0x25, 'K'), 24, 4),
    VESK_RATE(t_r20, key::letter(0x26, 'L'), 29, 1), VESK_RATE(t_r21, key::letter(0x32, 'M'), 29, 2),
    VESK_RATE(t_r22, key::letter(0x31, 'N'), 29, 3), VESK_RATE(t_r23, key::letter(0x18, 'O'), 29, 4),
    VESK_RATE(t_r24, key::letter(0x19, 'P'), 34, 1), VESK_RATE(t_r25, key::letter(0x13, 'R'), 34, 2),
    VESK_RATE(t_r26, key::letter(0x1F, 'S'), 34, 3), VESK_RATE(t_r27, key::letter(0x14, 'T'), 34, 4),
    VESK_RATE(t_r28, key::letter(0x16, 'U'), 39, 1), VESK_RATE(t_r29, key::letter(0x2F, 'V'), 39, 2),
    VESK_RATE(t_r30, key::letter(0x11, 'W'), 39, 3), VESK_RATE(t_r31, key::letter(0x11, 'W'), 39, 4),
};
#undef VESK_RATE
WindowDef rate_window = {&frame_single, 4, 10, 45, 4, ""};

}  // namespace

Panel driver_menu = {nullptr, nullptr, nullptr, 0, panel_flag::PULL_DOWN, keys_pull_down,
                     driver_items, 11, &driver_window, nullptr, nullptr, 0, data::DRIVER_MENU};
Panel repeat_rate_grid = {grid_save_index, do_nothing_panel, grid_on_close, 0,
                          panel_flag::VALUE_GRID, keys_value_grid, rate_items, 32, &rate_window,
                          &settings_block.repeat_rate, nullptr, 0, data::REPEAT_RATE_GRID};

}  // namespace shell::menus
