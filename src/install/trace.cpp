// Interrupt chain tracing with the single-step trap.
#include "install/trace.h"

#include "data/settings_block.h"
#include "platform/bios_data.h"
#include "platform/services.h"

namespace install {

namespace {

constexpr uint16_t RESET_TARGET = 0xFFFF;  // DOS in the high memory area ends a chain too
constexpr uint8_t PROBE_BYTE = 0xF1;
constexpr uint16_t INT3_IRET = 0xCFCC;
constexpr uint8_t OP_POPF = 0x9D, OP_IRET = 0xCF;
constexpr uint8_t MAX_PREFIXES = 14;
constexpr uint8_t KEY_DRAIN_LIMIT = 32;  // the BIOS buffer holds 15; a stuck service must not hang us
// The keyboard flags: shift states, keys held, extended state, LED record.
constexpr uint8_t KEYBOARD_FLAGS[4] = {VESK_BDA_OFF(kbd_flags), VESK_BDA_OFF(kbd_flags2), VESK_BDA_OFF(kbd_flags3),
                                       VESK_BDA_OFF(kbd_leds)};

enum class StepState : uint8_t { tracing, stopped };

// The tracing state; the trap handler is a plain function, so it lives here.
struct Tracer {
    uint16_t target;
    StepState state;
    bool have_last;
    FarAddr last;           // the instruction about to run at the previous trap
    FarAddr stop_point;
    PointerLocation location;
    uint16_t system_first, system_end;  // first memory control block's block
    bool reached;
    bool end_at_stop;       // the chain's rest is not run (a hardware interrupt's)
};

Tracer tracer;

bool writable(uint16_t seg, uint16_t off) {
    uint8_t old = platform::peek8(seg, off);
    platform::poke8(seg, off, PROBE_BYTE);
    bool ok = platform::peek8(seg, off) == PROBE_BYTE;
    platform::poke8(seg, off, old);
    return ok;
}

bool is_stop_point(uint16_t seg, uint16_t off) {
    if (seg == tracer.target) {
        tracer.reached = true;
        return true;
    }
    if (seg >= tracer.system_first && seg < tracer.system_end) return true;
    if (platform::peek16(seg, off) == INT3_IRET) return true;
    return !writable(seg, off);
}

void set_trap_flag(uint16_t seg, uint16_t off) { platform::poke16(seg, off, uint16_t(platform::peek16(seg, off) | FLAG_TF)); }

}  // namespace

PointerLocation decode_far_transfer(FarAddr at, const platform::TrapFrame& regs) {
    uint16_t cs = far_seg(at), ip = far_off(at);
    uint8_t prefix = 0, op = 0;
    for (uint8_t n = 0; n <= MAX_PREFIXES; ++n, ++ip) {
        op = platform::peek8(cs, ip);
        if (op == 0x26 || op == 0x2E || op == 0x36 || op == 0x3E || op == 0x64 || op == 0x65)
            prefix = op;
        else if (op < 0xF0 || op > 0xF3)
            break;
    }
    if (op == 0x9A || op == 0xEA) return {true, far_addr(cs, uint16_t(ip + 1))};
    if (op != 0xFF) return {false, 0};
    uint8_t modrm = platform::peek8(cs, uint16_t(ip + 1));
    uint8_t mod = modrm >> 6, reg = (modrm >> 3) & 7, rm = modrm & 7;
    if ((reg != 3 && reg != 5) || mod == 3) return {false, 0};

    uint16_t bx = uint16_t(regs.ebx), bp = uint16_t(regs.ebp), si = uint16_t(regs.esi), di = uint16_t(regs.edi);
    uint16_t ea = 0;
    bool stack_based = false;
    switch (rm) {
        case 0: ea = uint16_t(bx + si); break;
        case 1: ea = uint16_t(bx + di); break;
        case 2: ea = uint16_t(bp + si); stack_based = true; break;
        case 3: ea = uint16_t(bp + di); stack_based = true; break;
        case 4: ea = si; break;
        case 5: ea = di; break;
        case 6:
            if (mod == 0) {
                ea = platform::peek16(cs, uint16_t(ip + 2));
            } else {
                ea = bp;
                stack_based = true;
            }
            break;
        case 7: ea = bx; break;
    }
    if (mod == 1) ea = uint16_t(ea + int8_t(platform::peek8(cs, uint16_t(ip + 2))));
    if (mod == 2) ea = uint16_t(ea + platform::peek16(cs, uint16_t(ip + 2)));

    uint16_t seg = stack_based ? regs.ss : regs.ds;
    switch (prefix) {
        case 0x26: seg = regs.es; break;
        case 0x2E: seg = cs; break;
        case 0x36: seg = regs.ss; break;
        case 0x3E: seg = regs.ds; break;
        case 0x64: seg = regs.fs; break;
        case 0x65: seg = regs.gs; break;
    }
    return {true, far_addr(seg, ea)};
}

void trace_step(platform::TrapFrame& f) {
    if (tracer.state == StepState::stopped) return;
    uint16_t sp = uint16_t(f.esp);
    uint16_t ip = platform::peek16(f.ss, sp), cs = platform::peek16(f.ss, uint16_t(sp + 2));
    if (is_stop_point(cs, ip)) {
        tracer.location = tracer.have_last ? decode_far_transfer(tracer.last, f) : PointerLocation{false, 0};
        tracer.stop_point = far_addr(cs, ip);
        tracer.state = StepState::stopped;
        // The rest of the chain runs at full speed: the trap's own flags lose TF.
        platform::poke16(f.ss, uint16_t(sp + 4), uint16_t(platform::peek16(f.ss, uint16_t(sp + 4)) & ~FLAG_TF));
        // A hardware interrupt's handler would act on a byte or a tick that never came and
        // end an interrupt that was never raised: the trap returns to an IRET instead, which
        // takes the interrupt frame the stop point was given.
        if (tracer.end_at_stop) {
            FarAddr end = platform::iret_entry();
            platform::poke16(f.ss, sp, far_off(end));
            platform::poke16(f.ss, uint16_t(sp + 2), far_seg(end));
        }
        return;
    }
    tracer.last = far_addr(cs, ip);
    tracer.have_last = true;
    // The traced code's own stack starts behind the 6-byte trap frame. POPF pops its flags
    // word from the top, IRET from behind IP and CS: both keep TF so tracing goes on.
    uint8_t op = platform::peek8(cs, ip);
    if (op == OP_POPF) set_trap_flag(f.ss, uint16_t(sp + 6));
    if (op == OP_IRET) set_trap_flag(f.ss, uint16_t(sp + 10));
}

TraceResult overlaid::trace_chain(uint8_t n, uint16_t unlink_target) {
    const auto& settings = data::settings_block;
    if (settings.int_trace == data::option::ON_FIRST_OFF || settings.release_info == data::option::RELEASE_INFO_LEAVE)
        return {{false, 0}, false};

    svc::multiplex_begin_critical();
    uint16_t first = svc::dos_first_mcb();
    tracer.system_first = first;
    tracer.system_end = uint16_t(first + platform::peek16(first, 3) + 1);
    tracer.target = unlink_target ? unlink_target : RESET_TARGET;

    FarAddr saved01 = svc::dos_get_vector(0x01);
    svc::dos_set_vector(0x01, platform::step_entry());
    tracer.reached = false;
    tracer.have_last = false;
    tracer.location = {false, 0};
    tracer.state = StepState::tracing;

    // The IRQ vectors of both interrupt controllers.
    tracer.end_at_stop = (n >= 0x08 && n <= 0x0F) || (n >= 0x70 && n <= 0x77);
    // The keyboard flags (shift states, extended keys, LED record) and the buffer's head and
    // tail: what traced handlers do with an old byte in port 60h is taken back.
    uint8_t keyboard_flags[4];
    for (uint8_t i = 0; i < 4; ++i) keyboard_flags[i] = bda::read8(KEYBOARD_FLAGS[i]);
    uint32_t buffer = platform::peek32(bda::SEGMENT, VESK_BDA_OFF(kbd_head));  // head and tail

    uint16_t vector_off = uint16_t(n * 4);
    platform::traced_call(vector_off, trace_step);

    bool stopped = tracer.state == StepState::stopped;
    tracer.state = StepState::tracing;
    svc::dos_set_vector(0x01, saved01);

    TraceResult result{{false, 0}, tracer.reached};
    if (stopped && tracer.location.found) {
        result.location = tracer.location;
        if (!unlink_target) {
            platform::irq_disable();
            platform::poke32(0, vector_off, tracer.stop_point);
            platform::irq_enable();
        }
    }

    // Calling the keyboard interrupt's chain can leave a spurious key behind.
    for (uint8_t k = 0; k < KEY_DRAIN_LIMIT && svc::key_waiting(); ++k) svc::key_read();
    for (uint8_t i = 0; i < 4; ++i) bda::write8(KEYBOARD_FLAGS[i], keyboard_flags[i]);
    platform::poke32(bda::SEGMENT, VESK_BDA_OFF(kbd_head), buffer);
    svc::multiplex_end_critical();
    return result;
}

}  // namespace install
