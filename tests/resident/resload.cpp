// RESLOAD: test loader of the DOS tests (not part of VESK.EXE). Builds the resident image
// from its own copy of the shipped library into a DOS block, hooks INT 10h and INT 09h at
// the module and switches it on, the way the installer does, then ends; the block owns
// itself, so it stays for the programs run after it.
#include "install/image_builder.h"
#include "library/store.h"
#include "platform/memory_map.h"
#include "platform/overlay.h"
#include "platform/platform.h"
#include "platform/services.h"
#include "resident/block.h"

using platform::init_regs;

extern "C" [[noreturn]] void vesk_main() {
    overlay::Use builder(overlay::INSTALL);  // the image builder is linked into the installer's overlay
    lib::set_store(FarPtr::at(memory_map::library_store()));
    FarPtr end = lib::library_end() + 2;
    uint16_t psp = platform::psp_segment();
    if (!svc::dos_resize(psp, uint16_t(end.seg() + 1 - psp))) platform::dos_exit();

    // Scratch run for the size, then the real run into a block of that size.
    svc::Allocation scratch = svc::dos_allocate(0x1000);
    if (!scratch.ok) platform::dos_exit();
    uint32_t length = install::build_resident_image(uint16_t(scratch.segment - 1));
    svc::dos_free(scratch.segment);
    svc::Allocation block = svc::dos_allocate(uint16_t((length + 15) / 16));
    if (!block.ok) platform::dos_exit();
    uint16_t g = block.segment;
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
