// The resident module's view of the machine: its own state, near data of the block, the
// BIOS data area, far memory, ports and calls of other handlers. The DOS build inlines all
// of it (CS = DS = ES = the resident segment, FS = 0040h set by the entry stubs); the host
// build maps it onto the simulated PC with the block at a test-chosen segment.
#pragma once
#include <stdint.h>

#include "platform/platform.h"
#include "resident/block.h"

namespace res {

constexpr uint16_t BDA_SEGMENT = 0x0040;

#ifdef VESK_RESIDENT_HOST

ResidentState& rs();
uint16_t self_segment();
uint8_t* near_bytes(uint16_t off);
uint8_t bda8(uint16_t off);
uint16_t bda16(uint16_t off);
void set_bda8(uint16_t off, uint8_t v);
uint8_t far8(uint16_t seg, uint16_t off);
uint16_t far16(uint16_t seg, uint16_t off);
uint32_t far32(uint16_t seg, uint16_t off);
void set_far16(uint16_t seg, uint16_t off, uint16_t v);
void set_far32(uint16_t seg, uint16_t off, uint32_t v);
uint8_t in8(uint16_t port);
void out8(uint16_t port, uint8_t v);
// Calls a handler as an interrupt with the record's registers; results come back in it.
void call_far_int(uint32_t target, Regs& r);

#else

extern "C" ResidentState resident_state;
extern "C" void vesk_far_int_call(uint32_t vector, Regs* r) __attribute__((regparm(0)));

inline ResidentState& rs() { return resident_state; }
inline uint16_t self_segment() {
    uint16_t s;
    asm("movw %%cs, %0" : "=r"(s));
    return s;
}
inline uint8_t* near_bytes(uint16_t off) { return reinterpret_cast<uint8_t*>(uintptr_t(off)); }
inline uint8_t bda8(uint16_t off) {
    uint8_t v;
    asm volatile("movb %%fs:%1, %0" : "=q"(v) : "m"(*(const uint8_t*)(uintptr_t)off));
    return v;
}
inline uint16_t bda16(uint16_t off) {
    uint16_t v;
    asm volatile("movw %%fs:%1, %0" : "=r"(v) : "m"(*(const uint16_t*)(uintptr_t)off));
    return v;
}
inline void set_bda8(uint16_t off, uint8_t v) {
    asm volatile("movb %1, %%fs:%0" : "=m"(*(uint8_t*)(uintptr_t)off) : "qi"(v) : "memory");
}
inline void set_gs(uint16_t seg) { asm volatile("movw %0, %%gs" : : "rm"(seg) : "memory"); }
inline uint8_t far8(uint16_t seg, uint16_t off) {
    uint8_t v;
    set_gs(seg);
    asm volatile("movb %%gs:%1, %0" : "=q"(v) : "m"(*(const uint8_t*)(uintptr_t)off));
    return v;
}
inline uint16_t far16(uint16_t seg, uint16_t off) {
    uint16_t v;
    set_gs(seg);
    asm volatile("movw %%gs:%1, %0" : "=r"(v) : "m"(*(const uint16_t*)(uintptr_t)off));
    return v;
}
inline uint32_t far32(uint16_t seg, uint16_t off) {
    uint32_t v;
    set_gs(seg);
    asm volatile("movl %%gs:%1, %0" : "=r"(v) : "m"(*(const uint32_t*)(uintptr_t)off));
    return v;
}
inline void set_far16(uint16_t seg, uint16_t off, uint16_t v) {
    set_gs(seg);
    asm volatile("movw %1, %%gs:%0" : "=m"(*(uint16_t*)(uintptr_t)off) : "ri"(v) : "memory");
}
inline void set_far32(uint16_t seg, uint16_t off, uint32_t v) {
    set_gs(seg);
    asm volatile("movl %1, %%gs:%0" : "=m"(*(uint32_t*)(uintptr_t)off) : "ri"(v) : "memory");
}
inline uint8_t in8(uint16_t port) {
    uint8_t v;
    asm volatile("inb %1, %0" : "=a"(v) : "Nd"(port));
    return v;
}
inline void out8(uint16_t port, uint8_t v) { asm volatile("outb %0, %1" : : "a"(v), "Nd"(port)); }
inline void call_far_int(uint32_t target, Regs& r) { vesk_far_int_call(target, &r); }

#endif

template <typename T>
inline T& near_ref(uint16_t off) {
    return *reinterpret_cast<T*>(near_bytes(off));
}
inline uint16_t near16(uint16_t off) { return near_ref<uint16_t>(off); }

inline uint32_t get_vector(uint8_t n) { return far32(0, uint16_t(n * 4)); }
inline void set_vector(uint8_t n, uint32_t v) { set_far32(0, uint16_t(n * 4), v); }
inline uint8_t far8(uint32_t p, uint16_t add) { return far8(uint16_t(p >> 16), uint16_t(uint16_t(p) + add)); }

// A register record for the module's own calls: all zero, DS = ES = the resident segment,
// interrupts left off (the hooks never enable them themselves).
inline void init_regs(Regs& r) {
    __builtin_memset(&r, 0, sizeof r);
    r.ds = r.es = self_segment();
}

bool driver_enabled();
// The current layout's record (a far pointer); only meaningful with the keyboard part present.
uint32_t current_record();

// Video side (video.cpp).
void chain_video(Regs& r);
void video_with_upkeep(Regs& r);
void font_load();
void select_font();
void toggle_driver();
// Returns true when the call leaves through the previous handler with that handler's flags.
bool video_dispatch(Regs& r);

// Indicator, settings and LEDs (indicator.cpp).
bool indicator_applies();
void indicator_remove();
void indicator_draw();
void apply_settings();
void led_refresh();
void led_restore();

// The far-call operations; the result 0 sets the zero flag on return.
uint8_t operation(uint8_t entry);

}  // namespace res
