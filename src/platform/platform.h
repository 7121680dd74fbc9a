// The one interface between Vesk's logic and the machine: BIOS/DOS calls, far memory, ports.
// The DOS build implements it with inline asm and interrupt calls (platform/dos), the host
// build over a simulated PC (platform/host). Selection is at link time.
#pragma once
#include <stddef.h>
#include <stdint.h>

// Register record of one BIOS/DOS call: 32/16/8-bit views, segments and flags.
struct Regs {
#define VESK_REG(R)                  \
    union {                          \
        uint32_t e##R##x;            \
        uint16_t R##x;               \
        struct {                     \
            uint8_t R##l, R##h;      \
        };                           \
    }
#define VESK_REG16(R)    \
    union {              \
        uint32_t e##R;   \
        uint16_t R;      \
    }
    VESK_REG(a);
    VESK_REG(b);
    VESK_REG(c);
    VESK_REG(d);
    VESK_REG16(si);
    VESK_REG16(di);
    VESK_REG16(bp);
#undef VESK_REG
#undef VESK_REG16
    uint16_t ds, es;
    uint32_t eflags;
};
static_assert(sizeof(Regs) == 36, "Regs layout is shared with the call stub");
static_assert(offsetof(Regs, ds) == 28 && offsetof(Regs, eflags) == 32, "Regs layout");

constexpr uint32_t FLAG_CF = 0x0001;
constexpr uint32_t FLAG_ZF = 0x0040;
constexpr uint32_t FLAG_TF = 0x0100;
constexpr uint32_t FLAG_IF = 0x0200;

// A far address as stored in the vector table: segment in the high word.
using FarAddr = uint32_t;
constexpr FarAddr far_addr(uint16_t seg, uint16_t off) { return (uint32_t(seg) << 16) | off; }
constexpr uint16_t far_seg(FarAddr a) { return uint16_t(a >> 16); }
constexpr uint16_t far_off(FarAddr a) { return uint16_t(a); }

namespace platform {

// Zeroes the record, points DS and ES at our data and presets carry (and IF), so a
// service that does nothing reads as failure.
void init_regs(Regs& r);

// Calls interrupt n as the INT instruction would; results come back in r.
void int_call(uint8_t n, Regs& r);

// Calls the handler at `vector` as an interrupt (flags pushed, far call): used to ask a
// handler that is no longer (or not yet) in the vector table.
void far_int_call(FarAddr vector, Regs& r);

// Calls a far procedure (CALL FAR, it returns with RETF) with the record's registers; the
// flags it returns come back in r.eflags.
void far_call(FarAddr target, Regs& r);
// Registers of traced code at a single-step trap. ESP points at the trap's return frame
// (IP, CS, FLAGS) on the traced stack SS; SS follows ESP so the pair loads with LSS.
struct TrapFrame {
    uint32_t eax, ebx, ecx, edx, esi, edi, ebp;
    uint32_t esp;
    uint16_t ss, ds, es, fs, gs;
} __attribute__((packed));
static_assert(sizeof(TrapFrame) == 42, "TrapFrame layout is shared with the INT 01h stub");
static_assert(offsetof(TrapFrame, esp) == 28 && offsetof(TrapFrame, ss) == 32 && offsetof(TrapFrame, gs) == 40,
              "TrapFrame layout");

// Single-step support. step_entry is the INT 01h entry point (to be set as the vector); it
// saves the traced registers, switches to a private stack and calls the step function given
// to traced_call. traced_call calls the handler at 0:vector_off as INT would (flags pushed,
// far call through the vector, interrupts off) with the trap flag set, AH = A1h and
// DS = ES = 0, and returns with the trap flag clear.
using StepFunction = void (*)(TrapFrame&);
FarAddr step_entry();
// An IRET in the program's code. A trap whose return address is changed to it returns from
// the interrupt frame on the traced stack: the traced chain ends there, unrun.
FarAddr iret_entry();
void traced_call(uint16_t vector_off, StepFunction step);

// Keyboard capture: the entry to set as the INT 09h vector while the capture runs. It keeps
// every register of the interrupted code, calls `fn` on a private stack (DS = ES = SS = our
// data, clean ESP, DF clear, interrupts off) and returns from the interrupt; when `fn`
// answers true it goes on to `previous` instead, as if the interrupt had gone there
// directly (that handler then reads the byte itself and ends the interrupt).
using CaptureFunction = bool (*)();
FarAddr capture_entry(CaptureFunction fn, FarAddr previous);
// The INT 16h filter entry. key_filter_entry returns the address to set as the vector. The
// entry stub keeps the caller's registers except what `filter` changes in the record (its
// arithmetic flags included) and runs `filter` on a private stack with DS = ES = SS = our
// data, a clean ESP, DF clear and interrupts enabled. A call that arrives while the filter
// runs (an interrupt handler asking INT 16h) goes on to `previous` untouched.
using KeyFilter = void (*)(Regs& r);
FarAddr key_filter_entry(KeyFilter filter, FarAddr previous);

// Copies the running program (paras paragraphs from its prefix on: prefix, code, data with
// the stack, far regions) to new_psp:0 and continues there: CS, DS, ES and SS move by the
// same distance, offsets stay. The copy runs top down, so new_psp may lie above the old
// prefix within that size. psp_segment() answers new_psp afterwards; nothing else changes
// (the caller moves whatever holds segments of its own, and tells DOS).
void relocate_program(uint16_t new_psp, uint32_t paras);

// A delay loop of n iterations of a single LOOP instruction (timing calibration).
void loop_delay(uint16_t n);

// Two far jumps in the program's code whose targets can be set (0 video, 1 keyboard): a
// vector pointed at an entry leads on to its target.
FarAddr pass_through_entry(uint8_t which);
void set_pass_through(uint8_t which, FarAddr target);
// A DOS keep call (INT 21h AX=3100h, DX = paras) for the process at `psp`, which must be the
// current process: its terminate address is pointed back here, so once DOS has ended that
// process this returns like a function. The stack DOS left (the parent's) is remembered.
void keep_and_continue(uint16_t psp, uint16_t paras);
// Ends the program as DOS would at the end of that keep call: the stack DOS left, then a
// jump to the terminate address in our own prefix.
[[noreturn]] void return_to_parent();

// The critical-error handler (to be set as the INT 24h vector) of dialogs that read disks
// the user names: it beeps (INT 29h, character 07h) and answers Fail (AL = 3), so that DOS
// fails the call instead of asking Abort, Retry, Fail. Keeps every other register.
FarAddr critical_error_entry();

// Ends the program through DOS with exit code 0; never returns.
[[noreturn]] void dos_exit();

// Segments of this run.
uint16_t psp_segment();
uint16_t data_segment();

// Offset of a near object in our data segment, for DS:DX-style arguments. On the host the
// simulated services turn it back into the object with near_ptr.
uint16_t near_off(const void* p);
void* near_ptr(uint16_t off);

// Far memory, by segment and offset.
uint8_t peek8(uint16_t seg, uint16_t off);
uint16_t peek16(uint16_t seg, uint16_t off);
uint32_t peek32(uint16_t seg, uint16_t off);
void poke8(uint16_t seg, uint16_t off, uint8_t v);
void poke16(uint16_t seg, uint16_t off, uint16_t v);
void poke32(uint16_t seg, uint16_t off, uint32_t v);

// Near (data segment) <-> far copies.
void copy_to_far(uint16_t seg, uint16_t off, const void* src, uint16_t n);
void copy_from_far(void* dst, uint16_t seg, uint16_t off, uint16_t n);

// Ports and the interrupt flag.
uint8_t inb(uint16_t port);
void outb(uint16_t port, uint8_t v);
void irq_disable();
void irq_enable();

}  // namespace platform

// A linear address in the first megabyte, for regions that pass 64 KB (the library store).
struct FarPtr {
    uint32_t linear;
    static constexpr FarPtr at(uint16_t seg, uint16_t off = 0) { return {(uint32_t(seg) << 4) + off}; }
    constexpr uint16_t seg() const { return uint16_t(linear >> 4); }
    constexpr uint16_t off() const { return uint16_t(linear & 15); }
    constexpr FarPtr operator+(uint32_t n) const { return {linear + n}; }
    constexpr FarPtr operator-(uint32_t n) const { return {linear - n}; }
    constexpr uint32_t operator-(FarPtr o) const { return linear - o.linear; }
    constexpr bool operator==(const FarPtr&) const = default;
    uint8_t read8() const { return platform::peek8(seg(), off()); }
    uint16_t read16() const { return platform::peek16(seg(), off()); }
    void write8(uint8_t v) const { platform::poke8(seg(), off(), v); }
    void write16(uint16_t v) const { platform::poke16(seg(), off(), v); }
};

// Copies n bytes between far places; correct for overlapping ranges in either direction.
void far_move(FarPtr dst, FarPtr src, uint32_t n);
