// The environment shell: its start-up steps, video set-up, main loop and exits.
#include "shell/shell.h"

#include "data/settings_block.h"
#include "data/version.h"
#include "fonttools/font_test.h"
#include "help/help_viewer.h"
#include "help/info_screens.h"
#include "install/start_state.h"
#include "kbdtools/global_hotkeys.h"
#include "library/default_font.h"
#include "library/font_file.h"
#include "library/store.h"
#include "library/save_program.h"
#include "macros/macro_keys.h"
#include "platform/bios_data.h"
#include "platform/memory_map.h"
#include "platform/platform.h"
#include "platform/services.h"
#include "platform/vga.h"
#include "selectors/ascii_table.h"
#include "selectors/selector.h"
#include "shell/menu_tree.h"
#include "shell/options.h"
#include "ui/dialog.h"

namespace shell {

using namespace ui;
using data::settings_block;
using install::start_state;

namespace {

// Install Driver: given by start-up, ends the program.
void (*install_and_end)();

constexpr char BOTTOM_LINE[] = " Orlomir  \xB3  Vesk " VESK_VERSION ": Cyrillic screen and keyboard driver for EGA/VGA";
constexpr DesktopChars DESKTOP = {0xDC, 0xDF, 0xDF, 0xDC};

constexpr uint8_t PALETTE[16] = {0x00, 0x38, 0x3B, 0x03, 0x04, 0x3E, 0x3F, 0x07,
                                 0x00, 0x39, 0x3A, 0x01, 0x3C, 0x3F, 0x02, 0x07};
constexpr uint8_t GREYS[64] = {
    0x00, 0x05, 0x11, 0x1C, 0x08, 0x0B, 0x25, 0x28, 0x02, 0x07, 0x1B, 0x20, 0x0F, 0x14, 0x28, 0x2C,
    0x0C, 0x11, 0x25, 0x2A, 0x14, 0x1E, 0x32, 0x36, 0x0F, 0x13, 0x27, 0x2C, 0x1B, 0x20, 0x34, 0x39,
    0x06, 0x0B, 0x1F, 0x24, 0x13, 0x18, 0x2C, 0x30, 0x09, 0x2D, 0x21, 0x26, 0x15, 0x1A, 0x2E, 0x33,
    0x13, 0x17, 0x2B, 0x30, 0x1F, 0x24, 0x38, 0x3D, 0x0E, 0x18, 0x2D, 0x32, 0x20, 0x24, 0x38, 0x3F,
};

// Waits for bit 0 of the input status register; the read also resets the attribute
// controller's index/data flip-flop.
void wait_blank() { vga::wait_status(vga::STATUS_BLANK, true); }

void save_changes_key(Panel*, const Event&, EventRecord*) { save_changes_item(nullptr, nullptr, 0); }

struct GlobalKey {
    uint16_t key;
    EventHandler handler;
};
constexpr GlobalKey GLOBAL_KEYS[] = {
    {key::CTRL_F2, save_changes_key}, {key::F1, help::help_key},
    {key::F9, macros::start_macro_key}, {key::F10, macros::end_macro_key},
    {key::CTRL_PGUP, help::prev_page_key}, {key::CTRL_PGDN, help::next_page_key},
    {key::CTRL_T, fonttools::font_test_key}, {key::ALT_T, fonttools::bios_font_test_key},
};

}  // namespace

void setup_environment_video() {
    using namespace vga;
    wait_blank();
    for (uint8_t i = 0; i < 16; ++i) write_attribute(i, PALETTE[i]);  // palette address source off
    if (bda::read8(VESK_BDA_OFF(vga_flags)) & 0x01) {
        // 8-dot characters: clock select 0, sequencer clocking mode, no panning.
        set_misc_output(uint8_t(misc_output() & ~MISC_CLOCK_SELECT));
        write_indexed(SEQUENCER, seq::CLOCKING_MODE, seq::CLOCKING_8_DOT);
        write_attribute(attr::MODE_CONTROL, attr::MODE_BLINK);
        write_attribute(attr::HORIZONTAL_PANNING, 0);
        palette_source_on();
    }
    wait_blank();
    // Line graphics on, blinking off: bit 7 = bright background.
    write_attribute(attr::MODE_CONTROL, attr::MODE_LINE_GRAPHICS);
    if (input_status_port() != STATUS_COLOUR) {
        dac_start(0);
        for (uint8_t i = 0; i < 64; ++i)
            for (uint8_t k = 0; k < 3; ++k) dac_put(GREYS[i]);
    }
    // Character map select: attribute bit 3 chooses between two character sets.
    write_indexed(SEQUENCER, seq::CHARACTER_MAP, seq::character_map(0, 1));
}

void display_on() {
    wait_blank();
    vga::palette_source_on();
}

void prepare_environment() {
    reset_events();
    for (const GlobalKey& g : GLOBAL_KEYS) {
        uint16_t k = g.key;
        // In 200-line emulation F1 (the help window) must do nothing.
        if (k == key::F1 && start_state.emulation_200) k = key::UNPRODUCIBLE;
        register_key(k, g.handler, nullptr);
    }
    init_save_stack(memory_map::save_stack(), memory_map::save_stack_size());
    const install::Resident& r = start_state.resident;
    prepare_option_menus({r.segment != 0, r.removable(), start_state.emulation_200});
}

void start_environment(const EnvironmentStart& start) {
    install_and_end = start.install_and_end;
    svc::video_set_mode(uint8_t(svc::video_get_mode().mode & 0x7F));
    setup_environment_video();
    lib::build_default_font();
    bool vga = start_state.saved_video_flags & 0x01;
    init_screen(colour_table_colour, vga ? colour_table_colour : colour_table_mono, DESKTOP, "",
                BOTTOM_LINE);
    reset_mouse();

    uint8_t start_menu = start.start_menu;
    bool open_at_start = start.open_at_start;
    menus::menu_bar.current = start_menu;
    open_root_panel(&menus::menu_bar);

    // Fonts named on the command line; the first that cannot be loaded stops the rest, and
    // one that is no font file is named in the " Wrong File " box.
    for (const uint8_t* name = start.font_names;
         *name && lib::library_count(lib::KIND_FONT) < lib::MAX_OBJECTS_PER_KIND;) {
        uint8_t before = uint8_t(lib::library_count(lib::KIND_FONT));
        const char* path = reinterpret_cast<const char*>(name);
        lib::FontLoad loaded = lib::load_font_file(path);
        if (loaded == lib::FontLoad::rejected) {
            display_on();
            message_box_naming(Box::invalid_font_file, path);
        }
        if (loaded == lib::FontLoad::no_room) {
            display_on();
            message_box(Box::library_full);  // nothing was read or added
        }
        if (loaded != lib::FontLoad::added) break;
        settings_block.current_font = before;
        start_menu = menus::BAR_FONTS;
        open_at_start = true;
        while (*name++) {
        }
    }
    menus::menu_bar.current = start_menu;
    selectors::prepare_selectors();
    // A help switch changes the cell height: the current font in block 1 follows it.
    help::after_switch = selectors::show_current_font;

    if (settings_block.auto_about == data::option::ON) {
        display_on();  // the attribute controller shows nothing before this
        help::show_about();
    }
    settings_block.screen_mode = apply_screen_mode(settings_block.screen_mode);
    refresh_value_fields(&menus::setup_menu);
    kbdtools::format_global_hotkeys();
    help::draw_help_window();
    display_on();
    if (open_at_start) {
        activate_current(&menus::menu_bar, 0);
        if (start_menu == menus::BAR_FONTS) selectors::start_in_font_selector();
    }
    run_environment();
}

void run_environment() {
    for (;;) run_events(nullptr);
}

void exit_environment() {
    install::restore_vectors();
    hide_mouse();
    install::reset_video();
    platform::dos_exit();
}

void exit_yes(Panel*, PanelItem*, uint16_t) { exit_environment(); }

// The program ends inside: with the installed message, or a console message saying why not.
void install_item(Panel*, PanelItem*, uint16_t) { install_and_end(); }

void uninstall_item(Panel* p, PanelItem*, uint16_t) {
    uninstall_from_menu(p, [] { return install::uninstall_driver(true); });
}

install::Removal uninstall_from_menu(Panel* driver, install::Removal (*uninstall)()) {
    static WindowDef notice = {&frame_double, CENTRED, 5, 29, 4,
                               "\xFF Message \0"
                               "Successfully uninstalled.\rUsed memory blocks freed."};
    swap_palette(2, colour::NOTICE_PALETTE, 4);
    install::Removal result = uninstall();
    if (result == install::Removal::removed && open_window(notice)) {
        vga::wait_retraces(40);
        close_window();
    }
    swap_palette(2, colour::NOTICE_PALETTE, 4);
    if (result == install::Removal::still_reachable) message_box(Box::still_reachable);
    if (result == install::Removal::other_build) message_box(Box::other_build);
    start_state.resident = install::query_resident();
    set_driver_items(start_state.resident.segment != 0, start_state.resident.removable());
    if (driver->current > 0) --driver->current;
    redraw_panel(driver);
    return result;
}

void save_changes_item(Panel*, PanelItem*, uint16_t) {
    static WindowDef notice = {&frame_double, CENTRED, 7, 27, 4,
                               "\xFF Message \0"
                               "Saving object libraries\r      Please wait"};
    char path[128];
    bool shown = open_window(notice);
    lib::SaveResult r = svc::program_path(path, sizeof path) ? lib::save_program_file(path) : lib::SaveResult::failed;
    if (shown) close_window();
    if (r == lib::SaveResult::read_only) message_box(Box::program_read_only);
    if (r == lib::SaveResult::failed) message_box(Box::save_failed);
}

}  // namespace shell
