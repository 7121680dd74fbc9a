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

// What the video entry tells the stub: answered (IRET), leave through the previous handler
// with its flags, or call the previous handler and then res_video_after with the answer.
enum VideoAnswer : uint8_t { ANSWERED = 0, PASS_ON = 1, CALL_PLAIN = 2, CALL_UPKEEP, CALL_ROM_FONT, CALL_MODE_SET };

extern "C" {
// The entries the stubs call (dos/entry.asm; host/host_res.cpp on the host).
// A video call with the caller's AX and BX.
uint8_t res_video_entry(uint16_t ax, uint16_t bx);
void res_video_after(uint8_t answer);
void res_keyboard_entry();
// One of the four operations by its Entry offset + 3 (the return offset its table entry's
// call leaves); answers 2 for the zero flag set on return, 3 for clear.
uint8_t res_operation_entry(uint8_t entry_end);
}

// The module's own INT 10h call, straight to the previous handler: AX = low half of the
// first argument, DX = its high half, then BX and CX, ES:BP = res_video_es_bp. Returns
// AX | BX << 16; CX | DX << 16 is left in res_video_cx_dx. While another video call is
// inside the BIOS, which is not re-entrant (a program's, or one of ours, when the keyboard
// interrupt came in the middle of it), the call is not made: it sets VIDEO_DEFERRED and
// returns its first argument, and the video hook brings the screen in line with the
// driver's state when the outermost program call has come back.
extern "C" uint32_t res_video_call(uint32_t ax_dx, uint16_t bx, uint16_t cx);
// The same call with CX = 0, and with BX = CX = 0: the frequent cases, shorter to call.
extern "C" uint32_t res_video_call_bx(uint32_t ax_dx, uint16_t bx);
extern "C" uint32_t res_video_call_ax(uint32_t ax_dx);
// INT 10h AH=01h through res_video_call: the cursor shape (CX) back as it was read.
extern "C" void res_cursor_shape(uint16_t cx);
extern "C" uint32_t res_video_cx_dx, res_video_es_bp;
// Bits 0-6: video calls inside the previous handler, a program's the hook has passed on or
// one of ours (both counted around the call); bit 7: a call of ours was left out meanwhile.
extern "C" uint8_t res_video_depth;
constexpr uint8_t VIDEO_CALLS = 0x7F, VIDEO_DEFERRED = 0x80;
// Calls a handler as an interrupt with AX and CX set (DS = ES = the resident segment).
extern "C" void res_far_call(uint32_t target, uint16_t ax, uint16_t cx);
// Hands the byte in port 60h to the BIOS's keyboard handler: our own keyboard hook called as
// an interrupt with led_bypass on, which passes the byte on past the hot keys, while vector
// 09h is ours (the provoked INT 09h reaches no handler installed after us). The LED
// refresh, and a key read in the echo wait.
extern "C" void res_hand_to_bios();

#ifdef VESK_RESIDENT_HOST

ResidentState& rs();
uint8_t* near_bytes(uint16_t off);
uint8_t bda8(uint16_t off);
uint16_t bda16(uint16_t off);
void set_bda8(uint16_t off, uint8_t v);
void set_bda16(uint16_t off, uint16_t v);
uint8_t far8(uint16_t seg, uint16_t off);
uint16_t far16(uint16_t seg, uint16_t off);
uint32_t far32(uint16_t seg, uint16_t off);
void set_far16(uint16_t seg, uint16_t off, uint16_t v);
// Stores v at seg:off and answers the word that was there.
uint16_t swap_far16(uint16_t seg, uint16_t off, uint16_t v);
void set_far32(uint16_t seg, uint16_t off, uint32_t v);
uint8_t in8(uint16_t port);
void out8(uint16_t port, uint8_t v);
// As the DOS build's: the index to the port, the value from the next one.
inline uint8_t in_indexed(uint16_t port, uint8_t index) {
    out8(port, index);
    return in8(uint16_t(port + 1));
}
// As the DOS build's, with the high half 0.
inline uint32_t ax16(uint16_t v) { return v; }
// As the DOS build's: bit 0 of 0040:0089.
inline bool vga_active() { return bda8(0x89) & 1; }
// The calibrated delay loop: `count` iterations of LOOP (0 = 65,536); no time on the host.
inline void delay(uint16_t) {}
// As the DOS build's LOOPZ below: a poll, a count, a stop when a byte waits.
inline uint8_t poll_keyboard_output(uint16_t& n) {
    uint8_t status;
    do {
        status = in8(0x64);
        --n;
    } while (!(status & 1) && n);
    return status;
}
// As the DOS build's LOOPNZ below: a poll, a count, a stop when the input buffer is empty.
inline bool poll_keyboard_input(uint16_t& n) {
    do {
        bool full = in8(0x64) & 2;
        --n;
        if (!full) return true;
    } while (n);
    return false;
}

#else

extern "C" ResidentState resident_state;

inline ResidentState& rs() { return resident_state; }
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
inline void set_bda16(uint16_t off, uint16_t v) {
    asm volatile("movw %1, %%fs:%0" : "=m"(*(uint16_t*)(uintptr_t)off) : "ri"(v) : "memory");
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
inline uint16_t swap_far16(uint16_t seg, uint16_t off, uint16_t v) {
    set_gs(seg);
    asm volatile("xchgw %0, %%gs:%1" : "+r"(v), "+m"(*(uint16_t*)(uintptr_t)off) : : "memory");
    return v;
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
// Writes an index to a register pair's index port and reads its data port (the next one).
inline uint8_t in_indexed(uint16_t port, uint8_t index) {
    uint8_t v;
    asm volatile("movw %2, %%dx\n\toutb %%al, %%dx\n\tincw %%dx\n\tinb %%dx, %%al"
                 : "=a"(v) : "0"(index), "i"(port) : "edx");
    return v;
}
// A video call's AX:DX argument for a function that takes nothing in DX: AX loaded by a
// 16-bit move (3 bytes, where the compiler loads a constant into all of EAX in 6), the
// high half left as it was.
inline uint32_t ax16(uint16_t v) {
    uint32_t ax;
    asm("movw %1, %w0" : "=a"(ax) : "ri"(v));
    return ax;
}
// A VGA is active: bit 0 of 0040:0089, which an EGA's BIOS leaves clear. TEST and a flag.
inline bool vga_active() {
    bool active;
    asm volatile("testb $1, %%fs:0x89" : "=@ccnz"(active));
    return active;
}
// The calibrated delay loop: `count` iterations of LOOP with CX (0 = 65,536).
inline void delay(uint16_t count) { asm volatile("1: loop 1b" : "+c"(count)); }
// Polls the keyboard controller's status port until its output buffer holds a byte (bit 0
// set) or n polls are done (0 = 65,536); answers the last status read, n is left with the
// polls not made. IN, TEST and LOOPZ: three instructions a poll.
inline uint8_t poll_keyboard_output(uint16_t& n) {
    uint8_t status;
    asm volatile("1: inb $0x64, %%al\n\ttestb $1, %%al\n\tloopz 1b" : "+c"(n), "=a"(status));
    return status;
}
// Polls the status port until the controller's input buffer is empty (bit 1 clear: true) or
// n polls are done (0 = 65,536: false). IN, TEST and LOOPNZ.
inline bool poll_keyboard_input(uint16_t& n) {
    bool empty;
    asm volatile("1: inb $0x64, %%al\n\ttestb $2, %%al\n\tloopnz 1b" : "+c"(n), "=@ccz"(empty) : : "eax");
    return empty;
}

#endif

template <typename T>
inline T& near_ref(uint16_t off) {
    return *reinterpret_cast<T*>(near_bytes(off));
}
inline uint16_t near16(uint16_t off) { return near_ref<uint16_t>(off); }

inline uint32_t get_vector(uint8_t n) { return far32(0, uint16_t(n * 4)); }
inline void set_vector(uint8_t n, uint32_t v) { set_far32(0, uint16_t(n * 4), v); }

inline bool driver_enabled() { return rs().driver_state == uint8_t(DriverState::Enabled); }
// Layout records and translation tables lie in the block's first 64 KB, and the builder
// gives their far pointers the resident segment: the offsets serve as near pointers.
inline LayoutRecord& record(uint16_t slot) { return near_ref<LayoutRecord>(near16(slot)); }
// The current layout's record; only meaningful with the keyboard part present.
inline LayoutRecord& current_record() { return record(rs().current_slot); }

// Video side (video.cpp).
void font_load();
void select_font();
void toggle_driver();

// Indicator, settings and LEDs (indicator.cpp). Nothing is drawn or removed while a
// video call is inside the BIOS: the hook removed the indicator before a program's call and
// draws it again after, and the calls of ours around it wait.
void indicator(bool draw);
void indicator_remove();
void indicator_draw();
void apply_settings();
// The border colour (the attribute controller's overscan register) through the BIOS.
void set_border(uint8_t colour);
void led_refresh();
void led_restore();

// Keyboard side (keyboard.cpp, translit.cpp).
// Writes a byte for the keyboard to port 60h. A keyboard controller (8042) takes one only
// while its input buffer is empty (status bit 1 clear): one written earlier is lost or
// garbles the byte it holds. At most n polls (0 = 65,536), n left with the polls not made;
// false when the controller never emptied it (the byte is not written).
inline bool keyboard_write(uint8_t b, uint16_t& n) {
    bool empty = poll_keyboard_input(n);
    if (empty) out8(0x60, b);
    return empty;
}
// The echo command and the wait for its answer; false when the command could not be sent
// or a byte of the auxiliary device (a PS/2 mouse) came first.
bool keyboard_echo();
// Translates a keystroke word through a table (94 characters, case pairs, 0).
uint16_t translate(uint16_t w, const uint8_t* table);
void toggle_transliteration();
// Takes over the keystroke word w the BIOS stored at `tail` (offset in segment 0040h).
void transliterate(uint16_t tail, uint16_t w);

}  // namespace res
