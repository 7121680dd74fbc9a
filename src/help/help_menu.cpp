// The Help pull-down: the About, Greetz and Thanx screens and the help window switch.
#include "help/help_menu.h"

#include "data/panel_ids.h"
#include "data/settings_block.h"
#include "help/help_viewer.h"
#include "help/info_screens.h"

namespace help {

namespace {

using namespace ui;
using namespace ui::item_flag;
using data::settings_block;

const char* const help_values[] = {"OFF", " ON"};
Panel list_help = value_list(help_item_toggle, &settings_block.help_on, 2, help_values);

void about_item(Panel*, PanelItem*, uint16_t) { show_about(); }
void greetz_item(Panel*, PanelItem*, uint16_t) { show_greetings(); }
void thanx_item(Panel*, PanelItem*, uint16_t) { show_thanks(); }

char t_about[] = " &About      ";
char t_greetz[] = " &Greetz     ";
char t_thanx[] = " &Thanx      ";
char t_help[] = " &Help   ~~OFF~~ ";

PanelItem help_items[] = {
    {0, about_item, nullptr, key::letter(0x1E, 'A'), 1, 1, t_about},
    {0, greetz_item, nullptr, key::letter(0x22, 'G'), 1, 2, t_greetz},
    {0, thanx_item, nullptr, key::letter(0x14, 'T'), 1, 3, t_thanx},
    {CHILD, nullptr, &list_help, key::letter(0x23, 'H'), 1, 4, t_help},
};
WindowDef help_window = {&frame_single, 51, 1, 14, 4, ""};

}  // namespace

Panel help_menu = {nullptr, nullptr, nullptr, 0, panel_flag::PULL_DOWN, keys_pull_down,
                   help_items, 4, &help_window, nullptr, nullptr, 0, data::HELP_MENU};

}  // namespace help
