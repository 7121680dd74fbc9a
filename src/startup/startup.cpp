// Start-up sequence and the console exits.
#include "startup/startup.h"

#include "data/settings_block.h"
#include "install/resident_call.h"
#include "install/install.h"
#include "install/start_state.h"
#include "install/trace.h"
#include "library/store.h"
#include "library/store_check.h"
#include "macros/filter.h"
#include "platform/memory_map.h"
#include "platform/services.h"
#include "shell/shell.h"
#include "startup/command_line.h"

namespace startup {

namespace {

// The command line as read at start (the machine state taken at start is install::start_state).
cmdline::CommandLine line;

constexpr uint16_t PSP_TAIL_LEN = 0x80, PSP_TAIL = 0x81;

console::Message damage_message(lib::Damage d) {
    using console::Message;
    switch (d) {
        case lib::Damage::runs_past_end: return Message::library_runs_past_end;
        case lib::Damage::header_short:
        case lib::Damage::header_long: return Message::library_header;
        case lib::Damage::unknown_kind:
        case lib::Damage::marked_kind: return Message::library_unknown_kind;
        case lib::Damage::bad_height:
        case lib::Damage::wrong_size: return Message::library_wrong_size;
        case lib::Damage::too_many_layouts:
        case lib::Damage::too_many_fonts: return Message::library_too_many;
        case lib::Damage::too_big: return Message::library_too_big;
        case lib::Damage::trailing_bytes: return Message::library_trailing;
        default: return Message::library_cut_short;
    }
}

void check_library() {
    char path[128];
    lib::CheckResult r = lib::check_store_against(svc::program_path(path, sizeof path) ? path : nullptr);
    if (r.damage != lib::Damage::none) console_exit(damage_message(r.damage));
}

void read_command_line() {
    uint8_t tail[cmdline::TAIL_MAX];
    uint16_t psp = platform::psp_segment();
    uint8_t length = platform::peek8(psp, PSP_TAIL_LEN);
    if (length > cmdline::TAIL_MAX) length = cmdline::TAIL_MAX;
    platform::copy_from_far(tail, psp, PSP_TAIL, length);
    cmdline::parse(tail, length, line);
}

void announce_installed(uint16_t segment) {
    console::print_rich(console::banner());
    console::print_installed(segment);
}

[[noreturn]] void install_and_end() {
    switch (install::install_driver(line.tsr_segment, announce_installed)) {
        case install::Refusal::already_installed: console_exit(console::Message::already_installed);
        case install::Refusal::no_memory: break;
    }
    console_exit(console::Message::no_memory);
}

}  // namespace

void console_exit(console::Message m) {
    install::reset_video();
    install::restore_vectors();
    // A resident driver of this build puts its font back after our mode reset.
    install::call_resident(res::Entry::ReloadFont);
    console::print_rich(console::banner());
    console::print_rich(console::message(m));
    platform::dos_exit();
}

void run() {
    lib::set_store(FarPtr::at(memory_map::library_store()));
    install::take_start_state();

    // The start-up code has moved the library to its store and taken the image copy; what
    // it moved is checked against the file before anything relies on it.
    check_library();

    install::save_vectors();
    install::start_state.video_vector = svc::dos_get_vector(0x10);

    // From here on the program talks to the BIOS past every resident program (the driver
    // included) unless IntTrace is OFF or Release Info is Leave; every exit writes the saved
    // table back.
    static constexpr uint8_t RESET_VECTORS[] = {0x08, 0x09, 0x10, 0x16};
    for (uint8_t n : RESET_VECTORS) install::trace_chain(n);

    // The macros' keyboard filter sits in front of whatever INT 16h leads to now.
    macros::install_filter();

    shell::prepare_environment();

    read_command_line();
    switch (cmdline::choose(line, data::settings_block.startup)) {
        case cmdline::Choice::usage:
            console_exit(console::Message::usage);
        case cmdline::Choice::uninstall:
            switch (install::uninstall_driver(false)) {
                case install::Removal::removed: console_exit(console::Message::uninstalled);
                case install::Removal::not_resident: console_exit(console::Message::cannot_uninstall);
                case install::Removal::still_reachable: console_exit(console::Message::still_reachable);
                case install::Removal::other_build: console_exit(console::Message::other_build);
            }
            console_exit(console::Message::cannot_uninstall);
        case cmdline::Choice::install:
            install_and_end();
        case cmdline::Choice::environment:
            if (svc::video_ega_info_bl() >= 4) console_exit(console::Message::no_ega);
            shell::start_environment({line.start_menu, line.open_at_start, line.names, install_and_end});
    }
    console_exit(console::Message::usage);
}

}  // namespace startup

extern "C" [[noreturn]] void vesk_main() { startup::run(); }
