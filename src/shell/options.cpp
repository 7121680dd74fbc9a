// Driver and Setup options: FastKey's linked items, Screen Mode, start-up menu state.
#include "shell/options.h"

#include "data/settings_block.h"
#include "help/help_menu.h"
#include "help/help_viewer.h"
#include "install/start_state.h"
#include "library/default_font.h"
#include "platform/bios_data.h"
#include "platform/services.h"
#include "selectors/ascii_table.h"
#include "shell/menu_tree.h"
#include "shell/shell.h"

namespace shell {

using namespace ui;
using namespace shell::menus;
using help::help_menu;
using help::HLP_HELP;
using data::settings_block;

namespace {
void set_disabled(PanelItem& it, bool disabled) {
    if (disabled)
        it.flags |= item_flag::DISABLED;
    else
        it.flags &= uint8_t(~item_flag::DISABLED);
}

constexpr uint8_t MAX_SCAN_LINE_EGA = 13, MAX_SCAN_LINE_VGA = 15;
}  // namespace

void fastkey_toggle(Panel* list) {
    if (Panel* parent = opener) {
        for (uint8_t i = 1; i <= 2 && parent->current + i < parent->item_count; ++i)
            parent->items[parent->current + i].flags ^= item_flag::DISABLED;
    }
    value_list_toggle(list);
}

uint8_t apply_screen_mode(uint8_t mode) {
    if (!(install::start_state.saved_video_flags & 0x01)) mode = data::option::SCREEN_EGA;
    bool vga = mode == data::option::SCREEN_VGA;
    uint8_t wanted = vga ? MAX_SCAN_LINE_VGA : MAX_SCAN_LINE_EGA;
    if (uint8_t(bda::read8(VESK_BDA_OFF(char_height)) - 1) != wanted) {
        uint8_t flags = uint8_t(bda::read8(VESK_BDA_OFF(vga_flags)) & ~0x90);
        if (vga) flags |= 0x10;
        bda::write8(VESK_BDA_OFF(vga_flags), flags);
        hide_mouse();
        svc::video_set_mode(uint8_t(svc::video_get_mode().mode | 0x80));  // keep the screen
        bda::write8(VESK_BDA_OFF(video_control), uint8_t(bda::read8(VESK_BDA_OFF(video_control)) & 0x7F));
        hide_cursor();
        setup_environment_video();
        lib::build_default_font();
        selectors::show_current_font();  // block 1 follows the new character height
        display_on();
        show_mouse();
        // An adapter may claim VGA in its flags (DOSBox's EGA machine does) and still give
        // 350 lines: what is shown and stored follows the character height obtained.
        if (vga && bda::read8(VESK_BDA_OFF(char_height)) != 16) mode = data::option::SCREEN_EGA;
    }
    return mode;
}

void screen_mode_toggle(Panel* list) {
    uint8_t n = list->current;
    uint8_t actual = apply_screen_mode(uint8_t((*list->variable + 1) % n));
    help::draw_help_window();
    // The engine's toggle advances by one: start it one before what is now in use.
    *list->variable = uint8_t((actual + n - 1) % n);
    value_list_toggle(list);
}

void set_driver_items(bool resident, bool removable) {
    set_disabled(driver_menu.items[DRV_INSTALL], resident);
    set_disabled(driver_menu.items[DRV_UNINSTALL], !resident || !removable);
}

void prepare_option_menus(const MenuStart& s) {
    set_driver_items(s.resident, s.removable);
    bool fast = settings_block.fastkey & 1;
    set_disabled(driver_menu.items[DRV_REPEAT], !fast);
    set_disabled(driver_menu.items[DRV_DELAY], !fast);
    if (s.emulation_200) {
        set_disabled(help_menu.items[HLP_HELP], true);
        set_disabled(setup_menu.items[SET_SCREEN_MODE], true);
    }
    uint8_t rate = settings_block.repeat_rate;
    repeat_rate_grid.current = rate < repeat_rate_grid.item_count ? rate : 0;
    refresh_value_fields(&driver_menu);
    refresh_value_fields(&help_menu);
    refresh_value_fields(&setup_menu);
    refresh_grid_fields(&driver_menu);
}

}  // namespace shell
