// RESLOAD: test loader of the DOS tests (not part of VESK.EXE). Builds the resident image
// from its own copy of the shipped library into a DOS block, hooks INT 10h and INT 09h at
// the module and switches it on, the way the installer does, then ends; the block owns
// itself, so it stays for the programs run after it.
#include "install/image_builder.h"
#include "library/store.h"
#include "platform/memory_map.h"
#include "platform/platform.h"
#include "resident/block.h"

namespace {

using platform::init_regs;
using platform::int_call;

bool dos_resize(uint16_t seg, uint16_t paras) {
    Regs r;
    init_regs(r);
    r.ah = 0x4A;
    r.es = seg;
    r.bx = paras;
    int_call(0x21, r);
    return !(r.eflags & FLAG_CF);
}

uint16_t dos_alloc(uint16_t paras) {
    Regs r;
    init_regs(r);
    r.ah = 0x48;
    r.bx = paras;
    int_call(0x21, r);
    return (r.eflags & FLAG_CF) ? 0 : r.ax;
}

void dos_free(uint16_t seg) {
    Regs r;
    init_regs(r);
    r.ah = 0x49;
    r.es = seg;
    int_call(0x21, r);
}

}  // namespace

extern "C" [[noreturn]] void vesk_main() {
    lib::set_store(FarPtr::at(memory_map::library_store()));
    FarPtr end = lib::library_end() + 2;
    uint16_t psp = platform::psp_segment();
    if (!dos_resize(psp, uint16_t(end.seg() + 1 - psp))) platform::dos_exit();

    // Scratch run for the size, then the real run into a block of that size.
    uint16_t scratch = dos_alloc(0x1000);
    if (!scratch) platform::dos_exit();
    uint32_t length = install::build_resident_image(uint16_t(scratch - 1));
    dos_free(scratch);
    uint16_t g = dos_alloc(uint16_t((length + 15) / 16));
    if (!g) platform::dos_exit();
    install::build_resident_image(uint16_t(g - 1));
    platform::poke16(uint16_t(g - 1), 1, g);  // owner: the block itself

    platform::irq_disable();
    platform::poke32(g, res::STATE_OFFSET + offsetof(res::ResidentState, previous_video_handler),
                     platform::peek32(0, 0x10 * 4));
    platform::poke32(g, res::STATE_OFFSET + offsetof(res::ResidentState, previous_keyboard_handler),
                     platform::peek32(0, 0x09 * 4));
    platform::poke32(0, 0x10 * 4, far_addr(g, uint16_t(res::Entry::video_hook)));
    platform::poke32(0, 0x09 * 4, far_addr(g, uint16_t(res::Entry::keyboard_hook)));
    platform::irq_enable();

    // As the installer: switch the driver on, refresh the LEDs, nothing left pending.
    Regs r;
    init_regs(r);
    platform::far_call(far_addr(g, uint16_t(res::Entry::ToggleDriver)), r);
    init_regs(r);
    platform::far_call(far_addr(g, uint16_t(res::Entry::RefreshLeds)), r);
    platform::poke8(g, res::STATE_OFFSET + offsetof(res::ResidentState, led_refresh_pending), 0);
    platform::dos_exit();
}
