// The machine state taken at start and given back at every exit.
#include "install/start_state.h"

#include "platform/bios_data.h"
#include "platform/services.h"
#include "resident/block.h"

namespace install {

StartState start_state;

namespace {
constexpr uint8_t EMULATION_SWITCHES = 0x08;
}  // namespace

void take_start_state() {
    StartState& s = start_state;
    s.video_vector = svc::dos_get_vector(0x10);
    s.resident = query_resident();
    s.saved_char_height = bda::read8(VESK_BDA_OFF(char_height));
    uint16_t switches = bda::read16(VESK_BDA_OFF(ega_switches));
    s.saved_video_flags = uint8_t(switches >> 8);
    s.emulation_200 = (s.saved_video_flags & 0x90) == 0x80 && (switches & 0x0F) == EMULATION_SWITCHES;
}

void save_vectors() {
    platform::irq_disable();
    for (uint16_t i = 0; i < sizeof start_state.vectors; i += 4)
        *reinterpret_cast<uint32_t*>(start_state.vectors + i) = platform::peek32(0, i);
    platform::irq_enable();
    start_state.vectors_saved = true;
}

Resident ask_driver(FarAddr vector) {
    Regs r;
    platform::init_regs(r);
    r.ax = res::CHECK_AX;
    r.bx = 0;
    platform::far_int_call(vector, r);
    // A driver leaves AX unchanged and puts its segment in BX.
    if (r.ax != res::CHECK_AX) return {0, r.al};
    return {r.bx, r.al};
}

Resident query_resident() { return ask_driver(start_state.video_vector); }

void reset_video() {
    svc::video_set_mode(svc::video_get_mode().mode & 0x7F);
    if (start_state.saved_char_height == 14)
        svc::video_load_rom_8x14(0);
    else if (start_state.saved_char_height < 14)
        svc::video_load_rom_8x8(0);
}

void restore_vectors() {
    if (!start_state.vectors_saved) return;  // nothing can have been hooked before the copy
    platform::irq_disable();
    for (uint16_t i = 0; i < sizeof start_state.vectors; i += 4)
        platform::poke32(0, i, *reinterpret_cast<const uint32_t*>(start_state.vectors + i));
    platform::irq_enable();
    bda::write8(VESK_BDA_OFF(vga_flags), start_state.saved_video_flags);
}

}  // namespace install
