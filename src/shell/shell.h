// The environment shell: start-up steps of the environment, its video set-up, the main loop,
// the ways out, and the menu actions that belong to the shell.
#pragma once
#include <stdint.h>

#include "install/install.h"
#include "ui/panel.h"

namespace shell {

// Steps before the command line: dispatcher with the global keys, save stack, menu state.
void prepare_environment();
// What the command line and start-up hand to the environment.
struct EnvironmentStart {
    uint8_t start_menu;         // the menu-bar title selected at start
    bool open_at_start;         // its pull-down opened at once
    const uint8_t* font_names;  // font files to load, each name ended by 0, the list by an extra 0
    // Install Driver: installs and ends the program with the console message it gives;
    // never returns.
    void (*install_and_end)();
};
// The environment path once the video check has passed; never returns.
[[noreturn]] void start_environment(const EnvironmentStart& start);
// The main loop; never returns.
[[noreturn]] void run_environment();
// Vectors back, pointer hidden, video reset, DOS exit.
[[noreturn]] void exit_environment();

void setup_environment_video();
void display_on();

// The Uninstall item's sequence around the installer's routine: notice palette, the
// routine, " Message " for 40 retraces when it removed the driver (an " Error " box when a
// hook of another program still leads to it), items updated from a new residency check, the
// selection moved up onto Install.
install::Removal uninstall_from_menu(ui::Panel* driver_menu, install::Removal (*uninstall)());

// Menu actions.
void exit_yes(ui::Panel*, ui::PanelItem*, uint16_t);
void install_item(ui::Panel*, ui::PanelItem*, uint16_t);
void uninstall_item(ui::Panel*, ui::PanelItem*, uint16_t);
void save_changes_item(ui::Panel*, ui::PanelItem*, uint16_t);

}  // namespace shell
