// Start-up sequence and the console exits.
#include "startup/startup.h"

#include "data/settings_block.h"
#include "install/resident_call.h"
#include "install/install.h"
#include "install/trace.h"
#include "library/store.h"
#include "platform/bios_data.h"
#include "platform/memory_map.h"
#include "platform/services.h"
#include "startup/shell.h"

namespace startup {

State state;

namespace {

constexpr uint16_t CHECK_AX = 0x5665;
constexpr uint16_t PSP_ENV_SEG = 0x2C, PSP_TAIL_LEN = 0x80, PSP_TAIL = 0x81;
constexpr uint8_t EMULATION_SWITCHES = 0x08;

}  // namespace

bool own_path(char* out, uint16_t size) {
    uint16_t env = platform::peek16(platform::psp_segment(), PSP_ENV_SEG);
    uint16_t off = 0;
    while (off < 0x7FFF && (platform::peek8(env, off) || platform::peek8(env, uint16_t(off + 1)))) ++off;
    off = uint16_t(off + 2);
    if (platform::peek16(env, off) < 1) return false;
    off = uint16_t(off + 2);
    for (uint16_t i = 0; i + 1 < size; ++i) {
        out[i] = char(platform::peek8(env, uint16_t(off + i)));
        if (!out[i]) return i > 0;
    }
    return false;
}

namespace {

// Bytes of the library part of the program file; the store's capacity when the file cannot
// be measured.
uint32_t library_file_size() {
    char path[128];
    uint32_t size;
    if (own_path(path, sizeof path) && svc::dos_file_size(path, size) && size >= memory_map::library_file_offset())
        return size - memory_map::library_file_offset();
    return memory_map::library_capacity();
}

void check_library() {
    uint32_t size = library_file_size();
    if (size > memory_map::library_capacity()) size = memory_map::library_capacity();
    switch (lib::library_check(size)) {
        case lib::Check::ok: return;
        case lib::Check::cut_short: console_exit(console::Message::library_cut_short);
        case lib::Check::runs_past_end: console_exit(console::Message::library_runs_past_end);
        case lib::Check::too_many: console_exit(console::Message::library_too_many);
    }
}

void save_vectors() {
    platform::irq_disable();
    for (uint16_t i = 0; i < sizeof state.vectors; i += 4)
        *reinterpret_cast<uint32_t*>(state.vectors + i) = platform::peek32(0, i);
    platform::irq_enable();
    state.vectors_saved = true;
}

void read_command_line() {
    uint8_t tail[cmdline::TAIL_MAX];
    uint16_t psp = platform::psp_segment();
    uint8_t length = platform::peek8(psp, PSP_TAIL_LEN);
    if (length > cmdline::TAIL_MAX) length = cmdline::TAIL_MAX;
    platform::copy_from_far(tail, psp, PSP_TAIL, length);
    cmdline::parse(tail, length, state.line);
}

}  // namespace

Resident query_resident() {
    Regs r;
    platform::init_regs(r);
    r.ax = CHECK_AX;
    r.bx = 0;
    platform::far_int_call(state.video_vector, r);
    // A driver leaves AX unchanged and puts its segment in BX.
    if (r.ax != CHECK_AX) return {0, r.al};
    return {r.bx, r.al};
}

void reset_video() {
    svc::video_set_mode(svc::video_get_mode().mode & 0x7F);
    if (state.saved_char_height == 14)
        svc::video_load_rom_8x14(0);
    else if (state.saved_char_height < 14)
        svc::video_load_rom_8x8(0);
}

void restore_vectors() {
    if (!state.vectors_saved) return;  // nothing can have been hooked before the copy
    platform::irq_disable();
    for (uint16_t i = 0; i < sizeof state.vectors; i += 4)
        platform::poke32(0, i, *reinterpret_cast<const uint32_t*>(state.vectors + i));
    platform::irq_enable();
    bda::write8(VESK_BDA_OFF(vga_flags), state.saved_video_flags);
}

void console_exit(console::Message m) {
    reset_video();
    restore_vectors();
    // A resident driver of this build puts its font back after our mode reset.
    install::call_resident(res::Entry::ReloadFont);
    console::print_rich(console::banner());
    console::print_rich(console::message(m));
    platform::dos_exit();
}

void run() {
    lib::set_store(FarPtr::at(memory_map::library_store()));
    state.video_vector = svc::dos_get_vector(0x10);
    state.resident = query_resident();

    state.saved_char_height = bda::read8(VESK_BDA_OFF(char_height));
    uint16_t switches = bda::read16(VESK_BDA_OFF(ega_switches));
    state.saved_video_flags = uint8_t(switches >> 8);
    state.emulation_200 = (state.saved_video_flags & 0x90) == 0x80 && (switches & 0x0F) == EMULATION_SWITCHES;

    // The start-up code has moved the library to its store and taken the image copy; what
    // it moved is checked against the file before anything relies on it.
    check_library();

    save_vectors();
    state.video_vector = svc::dos_get_vector(0x10);

    // From here on the program talks to the BIOS past every resident program (the driver
    // included) unless IntTrace is OFF or Release Info is Leave; every exit writes the saved
    // table back.
    static constexpr uint8_t RESET_VECTORS[] = {0x08, 0x09, 0x10, 0x16};
    for (uint8_t n : RESET_VECTORS) install::trace_chain(n);

    for (uint16_t off = 0; off < memory_map::macro_store_size(); off += 2)
        platform::poke16(memory_map::macro_store(), off, 0);

    shell::prepare_environment();

    read_command_line();
    switch (cmdline::choose(state.line, data::settings_block.startup)) {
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
            install::install_driver();
        case cmdline::Choice::environment:
            if (svc::video_ega_info_bl() >= 4) console_exit(console::Message::no_ega);
            shell::start_environment();
    }
    console_exit(console::Message::usage);
}

}  // namespace startup

extern "C" [[noreturn]] void vesk_main() { startup::run(); }
