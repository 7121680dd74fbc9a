// The resident module's machine view on the simulated PC: the block at a test-chosen
// segment, handlers at its entry offsets.
#include "resident/module/host/host_res.h"

#include "platform/host/sim_pc.h"

namespace res {

namespace {
uint16_t block_segment = 0;
}

ResidentState& rs() { return *reinterpret_cast<ResidentState*>(near_bytes(STATE_OFFSET)); }
uint16_t self_segment() { return block_segment; }
uint8_t* near_bytes(uint16_t off) { return &sim::pc().at(block_segment, off); }
uint8_t bda8(uint16_t off) { return sim::pc().at(BDA_SEGMENT, off); }
uint16_t bda16(uint16_t off) { return platform::peek16(BDA_SEGMENT, off); }
void set_bda8(uint16_t off, uint8_t v) { sim::pc().at(BDA_SEGMENT, off) = v; }
uint8_t far8(uint16_t seg, uint16_t off) { return platform::peek8(seg, off); }
uint16_t far16(uint16_t seg, uint16_t off) { return platform::peek16(seg, off); }
uint32_t far32(uint16_t seg, uint16_t off) { return platform::peek32(seg, off); }
void set_far16(uint16_t seg, uint16_t off, uint16_t v) { platform::poke16(seg, off, v); }
void set_far32(uint16_t seg, uint16_t off, uint32_t v) { platform::poke32(seg, off, v); }
uint8_t in8(uint16_t port) { return platform::inb(port); }
void out8(uint16_t port, uint8_t v) { platform::outb(port, v); }
void call_far_int(uint32_t target, Regs& r) { platform::far_int_call(target, r); }

void host_attach(uint16_t segment) {
    block_segment = segment;
    auto at = [segment](Entry e) { return far_addr(segment, uint16_t(e)); };
    // An intercepted call returns with IRET: the caller keeps its own flags.
    sim::pc().place(at(Entry::video_hook), [](Regs& r) {
        uint32_t flags = r.eflags;
        if (video_dispatch(r))
            platform::far_int_call(rs().previous_video_handler, r);
        else
            r.eflags = flags;
    });
    sim::pc().place(at(Entry::keyboard_hook),
                    [](Regs& r) { platform::far_int_call(rs().previous_keyboard_handler, r); });
    for (Entry e : {Entry::QueryDriverOff, Entry::ToggleDriver, Entry::RefreshLeds, Entry::ReloadFont}) {
        sim::pc().place(at(e), [e](Regs& r) {
            if (operation(uint8_t(e)))
                r.eflags &= ~FLAG_ZF;
            else
                r.eflags |= FLAG_ZF;
        });
    }
}

}  // namespace res
