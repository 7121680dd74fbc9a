// The Setup pull-down with its value lists and Save Changes.
#include "data/panel_ids.h"
#include "data/settings_block.h"
#include "shell/menu_tree.h"
#include "shell/options.h"
#include "shell/shell.h"

namespace shell::menus {

namespace {

using namespace ui;
using namespace ui::item_flag;
using data::settings_block;

const char* const startup_values[] = {"Environment", "CommandLine"};
const char* const screen_values[] = {"EGA", "VGA"};

Panel list_autoabout = value_list(value_list_toggle, &settings_block.auto_about, 2, off_on);
Panel list_startup = value_list(value_list_toggle, &settings_block.startup, 2, startup_values);
Panel list_inttrace = value_list(value_list_toggle, &settings_block.int_trace, 2, on_off);
Panel list_follow = value_list(value_list_toggle, &settings_block.follow_mode, 2, on_off);
Panel list_scroll = value_list(value_list_toggle, &settings_block.scroll_windows, 2, on_off);
Panel list_screen = value_list(shell::screen_mode_toggle, &settings_block.screen_mode, 2, screen_values);

char t_autoabout[] = " &AutoAbout      ~~(OFF~~) ";
char t_startup[] = " &Startup: ~~Environment~~ ";
char t_inttrace[] = " &IntTrace       ~~(OFF~~) ";
char t_follow[] = " &Follow Mode    ~~(OFF~~) ";
char t_scroll[] = " Scroll &Windows ~~(OFF~~) ";
char t_screen[] = " Screen &Mode    (~~EGA~~) ";
char t_save[] = " Save Changes ~Ctrl-F2 ";

PanelItem setup_items[] = {
    {CHILD, nullptr, &list_autoabout, key::letter(0x1E, 'A'), 1, 1, t_autoabout},
    {CHILD, nullptr, &list_startup, key::letter(0x1F, 'S'), 1, 2, t_startup},
    {CHILD, nullptr, &list_inttrace, key::letter(0x17, 'I'), 1, 3, t_inttrace},
    {CHILD, nullptr, &list_follow, key::letter(0x21, 'F'), 1, 4, t_follow},
    {CHILD, nullptr, &list_scroll, key::letter(0x11, 'W'), 1, 5, t_scroll},
    {CHILD, nullptr, &list_screen, key::letter(0x32, 'M'), 1, 6, t_screen},
    {0, shell::save_changes_item, nullptr, key::CTRL_F2, 1, 7, t_save},
};
WindowDef setup_window = {&frame_single, 43, 1, 24, 7, ""};

}  // namespace

Panel setup_menu = {nullptr, nullptr, nullptr, 0, panel_flag::PULL_DOWN, keys_pull_down,
                    setup_items, 7, &setup_window, nullptr, nullptr, 0, data::SETUP_MENU};

}  // namespace shell::menus
