// The resident module's machine view on the simulated PC: the block at a test-chosen
// segment, handlers at its entry offsets, the entry stubs' helpers as plain calls.
#include "resident/module/host/host_res.h"

#include <cstring>

#include "platform/host/sim_pc.h"

namespace res {

namespace {
uint16_t block_segment = 0;

// A register record for the module's own calls: all zero, DS = ES = the resident segment.
Regs own_regs() {
    Regs r;
    std::memset(&r, 0, sizeof r);
    r.ds = r.es = block_segment;
    return r;
}
}  // namespace

ResidentState& rs() { return *reinterpret_cast<ResidentState*>(near_bytes(STATE_OFFSET)); }
uint8_t* near_bytes(uint16_t off) { return &sim::pc().at(block_segment, off); }
uint8_t bda8(uint16_t off) { return sim::pc().at(BDA_SEGMENT, off); }
uint16_t bda16(uint16_t off) { return platform::peek16(BDA_SEGMENT, off); }
void set_bda8(uint16_t off, uint8_t v) { sim::pc().at(BDA_SEGMENT, off) = v; }
void set_bda16(uint16_t off, uint16_t v) { platform::poke16(BDA_SEGMENT, off, v); }
uint8_t far8(uint16_t seg, uint16_t off) { return platform::peek8(seg, off); }
uint16_t far16(uint16_t seg, uint16_t off) { return platform::peek16(seg, off); }
uint32_t far32(uint16_t seg, uint16_t off) { return platform::peek32(seg, off); }
void set_far16(uint16_t seg, uint16_t off, uint16_t v) { platform::poke16(seg, off, v); }
uint16_t swap_far16(uint16_t seg, uint16_t off, uint16_t v) {
    uint16_t old = platform::peek16(seg, off);
    platform::poke16(seg, off, v);
    return old;
}
void set_far32(uint16_t seg, uint16_t off, uint32_t v) { platform::poke32(seg, off, v); }
uint8_t in8(uint16_t port) { return platform::inb(port); }
void out8(uint16_t port, uint8_t v) { platform::outb(port, v); }

void host_attach(uint16_t segment) {
    block_segment = segment;
    auto at = [segment](Entry e) { return far_addr(segment, uint16_t(e)); };
    // An intercepted call returns with IRET: the caller keeps its own flags.
    sim::pc().place(at(Entry::video_hook), [](Regs& r) {
        uint32_t flags = r.eflags;
        uint8_t answer = res_video_entry(r.ax, r.bx);
        if (answer == ANSWERED) {
            r.bx = block_segment;
            return;
        }
        // Counted as the stub counts it: the calls it comes back from.
        uint8_t counted = answer != PASS_ON;
        res_video_depth = uint8_t(res_video_depth + counted);
        platform::far_int_call(rs().previous_video_handler, r);
        res_video_depth = uint8_t(res_video_depth - counted);
        if (!counted) return;
        res_video_after(answer);
        r.eflags = flags;
    });
    sim::pc().place(at(Entry::keyboard_hook), [](Regs& r) {
        uint32_t flags = r.eflags;
        res_keyboard_entry();
        r.eflags = flags;
    });
    for (Entry e : {Entry::QueryDriverOff, Entry::ToggleDriver, Entry::RefreshLeds, Entry::ReloadFont}) {
        sim::pc().place(at(e), [e](Regs& r) {
            if (res_operation_entry(uint8_t(uint8_t(e) + 3)) == 2)
                r.eflags |= FLAG_ZF;
            else
                r.eflags &= ~FLAG_ZF;
        });
    }
}

}  // namespace res

extern "C" {

uint32_t res_video_cx_dx = 0, res_video_es_bp = 0;
uint8_t res_video_depth = 0;

uint32_t res_video_call(uint32_t ax_dx, uint16_t bx, uint16_t cx) {
    if (res_video_depth & res::VIDEO_CALLS) {
        res_video_depth |= res::VIDEO_DEFERRED;
        return ax_dx;
    }
    Regs r = res::own_regs();
    r.eax = uint16_t(ax_dx);
    r.edx = ax_dx >> 16;
    r.bx = bx;
    r.cx = cx;
    r.es = uint16_t(res_video_es_bp >> 16);
    r.bp = uint16_t(res_video_es_bp);
    ++res_video_depth;
    platform::far_int_call(res::rs().previous_video_handler, r);
    --res_video_depth;
    res_video_cx_dx = uint32_t(r.dx) << 16 | r.cx;
    return uint32_t(r.bx) << 16 | r.ax;
}

uint32_t res_video_call_bx(uint32_t ax_dx, uint16_t bx) { return res_video_call(ax_dx, bx, 0); }
uint32_t res_video_call_ax(uint32_t ax_dx) { return res_video_call(ax_dx, 0, 0); }
void res_cursor_shape(uint16_t cx) { res_video_call(0x0100, 0, cx); }

void res_far_call(uint32_t target, uint16_t ax, uint16_t cx) {
    Regs r = res::own_regs();
    r.ax = ax;
    r.cx = cx;
    platform::far_int_call(target, r);
}

void res_hand_to_bios() {
    FarAddr kept = sim::pc().vector(9), hook = far_addr(res::block_segment, uint16_t(res::Entry::keyboard_hook));
    sim::pc().set_vector(9, hook);
    res::rs().led_bypass = 1;
    res_far_call(hook, 0, 0);
    res::rs().led_bypass = 0;
    sim::pc().set_vector(9, kept);
}

}  // extern "C"
