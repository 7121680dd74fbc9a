// Simulated PC and the host implementation of the platform interface.
#include "platform/host/sim_pc.h"

#include <cstring>

#include "platform/memory_map.h"

namespace sim {

Pc& pc() {
    static Pc* the_pc = [] {
        auto* p = new Pc;
        p->reset();
        return p;
    }();
    return *the_pc;
}

void Pc::reset() {
    std::memset(mem, 0, sizeof mem);
    code.clear();
    port_in = [](uint16_t) -> uint8_t { return 0xFF; };
    port_out.clear();
    port_write = nullptr;
    chips.reset();
    interrupts_enabled = true;
    next_handler_offset = 0x1000;
    rom.clear();
    traced_call = nullptr;
    step_entry = far_addr(0xF000, 0xFF01);
    iret_entry = far_addr(0xF000, 0xFF20);
    pass_through[0] = pass_through[1] = 0;
    kept.clear();
}

bool Pc::read_only(uint32_t a) const {
    for (const auto& r : rom)
        if (a >= r.first && a < r.second) return true;
    return false;
}

FarAddr Pc::hook(uint8_t n, Handler h) {
    FarAddr a = far_addr(0xF000, next_handler_offset);
    next_handler_offset = uint16_t(next_handler_offset + 0x10);
    place(a, std::move(h));
    set_vector(n, a);
    return a;
}

void Pc::place(FarAddr a, Handler h) { code[(uint32_t(far_seg(a)) << 4) + far_off(a)] = std::move(h); }

FarAddr Pc::vector(uint8_t n) const {
    uint32_t v;
    std::memcpy(&v, mem + n * 4, 4);
    return v;
}

void Pc::set_vector(uint8_t n, FarAddr a) { std::memcpy(mem + n * 4, &a, 4); }

}  // namespace sim

namespace {
constexpr uint16_t HOST_DATA_SEGMENT = 0x1FF0;
// Near objects passed as DS:DX are remembered here so simulated services can find them.
const void* near_objects[256];
uint8_t near_next = 1;
}  // namespace

namespace platform {

void init_regs(Regs& r) {
    std::memset(&r, 0, sizeof r);
    r.ds = r.es = HOST_DATA_SEGMENT;
    r.eflags = FLAG_IF | FLAG_CF;
}

void int_call(uint8_t n, Regs& r) { far_int_call(sim::pc().vector(n), r); }

void far_int_call(FarAddr vector, Regs& r) {
    auto& code = sim::pc().code;
    auto it = code.find((uint32_t(far_seg(vector)) << 4) + far_off(vector));
    if (it != code.end()) it->second(r);  // no handler: nothing happens, carry stays preset
}

// Simulated code does not distinguish RETF from IRET: its handler sets the flags it returns.
void far_call(FarAddr target, Regs& r) { far_int_call(target, r); }
FarAddr step_entry() { return sim::pc().step_entry; }
FarAddr iret_entry() { return sim::pc().iret_entry; }
void traced_call(uint16_t vector_off, StepFunction step) {
    if (sim::pc().traced_call) sim::pc().traced_call(vector_off, step);
}

// The capture's entry: calling it as INT 09h runs the function and, when it answers true,
// the previous handler.
FarAddr capture_entry(CaptureFunction fn, FarAddr previous) {
    FarAddr entry = sim::pc().capture_entry;
    sim::pc().place(entry, [fn, previous](Regs& r) {
        if (fn()) far_int_call(previous, r);
    });
    return entry;
}

// The stub's part on the simulated PC: a nested call goes on to the previous handler.
FarAddr key_filter_entry(KeyFilter filter, FarAddr previous) {
    FarAddr entry = far_addr(0xF000, 0xFF20);
    sim::pc().place(entry, [filter, previous](Regs& r) {
        static bool running;
        if (running) {
            far_int_call(previous, r);
            return;
        }
        running = true;
        filter(r);
        running = false;
    });
    return entry;
}

void relocate_program(uint16_t new_psp, uint32_t paras) {
    auto& pc = sim::pc();
    std::memmove(&pc.at(new_psp, 0), &pc.at(pc.psp, 0), paras * 16);
    pc.psp = new_psp;
}

void loop_delay(uint16_t) {}

FarAddr pass_through_entry(uint8_t which) { return far_addr(0xF000, uint16_t(0xFF10 + 4 * which)); }
void set_pass_through(uint8_t which, FarAddr target) { sim::pc().pass_through[which & 1] = target; }
void keep_and_continue(uint16_t psp, uint16_t paras) { sim::pc().kept.push_back({psp, paras}); }
void return_to_parent() { throw sim::ProgramExit{}; }

// The simulated handler does what the DOS one does: the bell through INT 29h, then Fail.
// Its place is its own (the keyboard capture's is F000:FF30), so both can be set at once.
FarAddr critical_error_entry() {
    constexpr FarAddr ENTRY = far_addr(0xF000, 0xFF40);
    sim::pc().place(ENTRY, [](Regs& r) {
        Regs bell;
        init_regs(bell);
        bell.al = 0x07;
        int_call(0x29, bell);
        r.al = 3;
    });
    return ENTRY;
}

void dos_exit() { throw sim::ProgramExit{}; }

uint16_t psp_segment() { return sim::pc().psp; }
uint16_t data_segment() { return HOST_DATA_SEGMENT; }

uint16_t near_off(const void* p) {
    uint8_t slot = near_next;
    near_objects[slot] = p;
    near_next = uint8_t(near_next == 255 ? 1 : near_next + 1);
    return slot;
}
void* near_ptr(uint16_t off) { return const_cast<void*>(near_objects[off & 0xFF]); }

uint8_t peek8(uint16_t seg, uint16_t off) { return sim::pc().at(seg, off); }
uint16_t peek16(uint16_t seg, uint16_t off) { return uint16_t(peek8(seg, off) | peek8(seg, uint16_t(off + 1)) << 8); }
uint32_t peek32(uint16_t seg, uint16_t off) {
    return peek16(seg, off) | uint32_t(peek16(seg, uint16_t(off + 2))) << 16;
}
void poke8(uint16_t seg, uint16_t off, uint8_t v) {
    if (!sim::pc().read_only((uint32_t(seg) << 4) + off)) sim::pc().at(seg, off) = v;
}
void poke16(uint16_t seg, uint16_t off, uint16_t v) {
    poke8(seg, off, uint8_t(v));
    poke8(seg, uint16_t(off + 1), uint8_t(v >> 8));
}
void poke32(uint16_t seg, uint16_t off, uint32_t v) {
    poke16(seg, off, uint16_t(v));
    poke16(seg, uint16_t(off + 2), uint16_t(v >> 16));
}

void copy_to_far(uint16_t seg, uint16_t off, const void* src, uint16_t n) {
    for (uint16_t i = 0; i < n; ++i) poke8(seg, uint16_t(off + i), static_cast<const uint8_t*>(src)[i]);
}
void copy_from_far(void* dst, uint16_t seg, uint16_t off, uint16_t n) {
    for (uint16_t i = 0; i < n; ++i) static_cast<uint8_t*>(dst)[i] = peek8(seg, uint16_t(off + i));
}

uint8_t inb(uint16_t port) {
    sim::pc().chips.read(port);
    uint8_t v;
    if (sim::pc().chips.value(port, v)) return v;
    return sim::pc().port_in(port);
}
void outb(uint16_t port, uint8_t v) {
    sim::pc().port_out.emplace_back(port, v);
    sim::pc().chips.write(port, v);
    if (sim::pc().port_write) sim::pc().port_write(port, v);
}
void irq_disable() { sim::pc().interrupts_enabled = false; }
void irq_enable() { sim::pc().interrupts_enabled = true; }

}  // namespace platform

void far_move(FarPtr dst, FarPtr src, uint32_t n) { std::memmove(&sim::pc().lin(dst.linear), &sim::pc().lin(src.linear), n); }

// Far regions of the host build, at fixed places in the simulated memory.
namespace memory_map {
uint16_t load_segment() { return uint16_t(platform::psp_segment() + 0x10); }
uint16_t scratch_screen() { return 0x8000; }  // behind the library store
uint16_t image_copy() { return 0x3200; }
uint16_t image_copy_paras() { return 0x0A00; }
uint16_t macro_store() { return 0x4000; }
uint16_t macro_store_size() { return 0x2000; }
uint16_t work_region() { return 0x4200; }
uint16_t file_list() { return 0x4600; }
uint16_t save_stack() { return 0x4900; }
uint16_t save_stack_size() { return 0x1A00; }
uint16_t library_store() { return 0x5000; }
uint32_t library_capacity() { return 0x30000; }
uint32_t library_file_offset() { return 0x9000; }
uint32_t run_paras() { return 0x5000 + 0x3000 - 0x0FF0; }
}  // namespace memory_map
