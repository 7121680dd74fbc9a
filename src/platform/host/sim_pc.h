// The simulated PC behind the host build: 1 MiB of memory (vector table, BIOS data, video
// memory all exist), handlers at far addresses standing in for BIOS/DOS code, and port I/O
// that tests script and record.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/host/sim_chips.h"
#include "platform/platform.h"

namespace sim {

constexpr uint32_t MEMORY_SIZE = 0x110000;  // the first megabyte and the area above it

// Thrown by dos_exit: the host tests catch it where DOS would end the program.
struct ProgramExit {};

using Handler = std::function<void(Regs&)>;

struct Pc {
    uint8_t mem[MEMORY_SIZE];
    std::map<uint32_t, Handler> code;  // linear address of a handler -> its behaviour
    std::function<uint8_t(uint16_t)> port_in;
    std::vector<std::pair<uint16_t, uint8_t>> port_out;
    // Called for every port write besides its record in port_out (a device model).
    std::function<void(uint16_t, uint8_t)> port_write;
    // The chips' registers as those writes left them.
    Chips chips;
    bool interrupts_enabled = true;
    uint16_t psp = 0x0FF0;
    uint16_t next_handler_offset = 0;
    // Linear ranges [first, end) that ignore writes, as ROM does.
    std::vector<std::pair<uint32_t, uint32_t>> rom;
    // Stands in for the processor during platform::traced_call: a test script that
    // "executes" a chain by handing trap frames to the step function.
    std::function<void(uint16_t vector_off, platform::StepFunction step)> traced_call;
    // Targets of the pass-through jumps, and every keep call made (prefix, paragraphs).
    FarAddr pass_through[2] = {0, 0};
    std::vector<std::pair<uint16_t, uint16_t>> kept;
    // Where platform::step_entry says the INT 01h stub is.
    FarAddr step_entry = far_addr(0xF000, 0xFF01);
    // Where platform::iret_entry says its IRET is.
    FarAddr iret_entry = far_addr(0xF000, 0xFF20);
    // Where platform::capture_entry places the keyboard capture.
    FarAddr capture_entry = far_addr(0xF000, 0xFF30);

    // Clears memory, vectors, handlers and ports.
    void reset();
    // Places a handler at a fresh address in the F000 segment and points vector n at it.
    FarAddr hook(uint8_t n, Handler h);
    // Places a handler at a given far address without touching the vector table.
    void place(FarAddr at, Handler h);
    FarAddr vector(uint8_t n) const;
    void set_vector(uint8_t n, FarAddr a);

    uint8_t& at(uint16_t seg, uint16_t off) { return mem[(uint32_t(seg) << 4) + off]; }
    uint8_t& lin(uint32_t a) { return mem[a]; }
    bool read_only(uint32_t a) const;
};

// The one simulated PC of the test process.
Pc& pc();

}  // namespace sim
