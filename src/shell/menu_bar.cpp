// The menu bar and the exit question.
#include "data/panel_ids.h"
#include "dostables/dos_tables_window.h"
#include "help/help_menu.h"
#include "selectors/selector.h"
#include "shell/menu_tree.h"
#include "shell/shell.h"

namespace shell::menus {

namespace {

using namespace ui;
using namespace ui::item_flag;

char t_bar_driver[] = " &Driver ";
char t_bar_fonts[] = " &Fonts ";
char t_bar_keyboards[] = " &Keyboards ";
char t_bar_dos[] = " D&OS Tables ";
char t_bar_setup[] = " &Setup ";
char t_bar_help[] = " &Help ";
char t_bar_exit[] = " E&xit ";

// Each title opens the panel of the subsystem that owns it.
PanelItem bar_items[] = {
    {CHILD, nullptr, &driver_menu, key::ALT_D, 1, 0, t_bar_driver},
    {CHILD, nullptr, &selectors::font_list, key::ALT_F, 10, 0, t_bar_fonts},
    {CHILD, nullptr, &selectors::keyboard_list, key::ALT_K, 18, 0, t_bar_keyboards},
    {CHILD, nullptr, &dostables::dos_tables_window, key::ALT_O, 30, 0, t_bar_dos},
    {CHILD, nullptr, &setup_menu, key::ALT_S, 43, 0, t_bar_setup},
    {CHILD, nullptr, &help::help_menu, key::ALT_H, 51, 0, t_bar_help},
    {CHILD, nullptr, &exit_question, key::ALT_X, 71, 0, t_bar_exit},
};

char t_yes[] = " &Yes ";
char t_no[] = " &No ";
PanelItem exit_items[] = {
    {BUTTON, shell::exit_yes, nullptr, key::letter(0x15, 'Y'), 13, 5, t_yes},
    {BUTTON, close_item, nullptr, key::letter(0x31, 'N'), 21, 5, t_no},
};
const char exit_title[] = "\xFF Exit \0"
                          "\xFF\x04\x02\x04" "Do you really want to exit from\r The Orlomir?";
WindowDef exit_window = {&frame_double, CENTRED, 4, 40, 6, exit_title};

void exit_before_open(Panel* p) { p->current = EXIT_YES; }

}  // namespace

Panel menu_bar = {nullptr, nullptr, nullptr, 0, panel_flag::KEYS, keys_menu_bar, bar_items, 7,
                  nullptr, nullptr, nullptr, 0, data::MENU_BAR};
Panel exit_question = {do_nothing_panel, exit_before_open, do_nothing_panel, 0,
                       panel_flag::CALLBACKS | panel_flag::DIALOG, keys_dialog, exit_items, 2,
                       &exit_window, nullptr, nullptr, 0, data::EXIT_QUESTION};

}  // namespace shell::menus
