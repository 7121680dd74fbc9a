// A keyboard controller (8042) for the simulated PC: the status port 64h, the data port 60h
// with the byte that arrived for the processor, and the input buffer that takes what the
// processor writes to port 60h for the keyboard.
#pragma once
#include <cstdint>
#include <vector>

namespace sim {

struct FakeKbc {
    static constexpr uint32_t FOREVER = UINT32_MAX;
    // Status reads during which the input buffer still holds an earlier byte (status bit 1
    // set); FOREVER: a controller that never takes another.
    uint32_t input_busy = 0;
    bool keyboard_echoes = true;   // the keyboard answers the echo command 0xEEh with 0xEEh

    uint8_t data = 0;              // what port 60h holds
    bool output_full = false;      // status bit 0: a byte arrived that was not read yet
    uint32_t status_reads = 0;
    // Bytes the controller took, each with the count of status reads made before it.
    struct Taken {
        uint8_t byte;
        uint32_t after_reads;
    };
    std::vector<Taken> taken;
    std::vector<uint8_t> lost;     // bytes written while the input buffer was full

    // Makes this the simulated PC's ports 60h and 64h (every other port reads 0).
    void attach();
    // A byte arrives from the keyboard.
    void arrive(uint8_t b);

    uint8_t read_status();
    uint8_t read_data();
    void write_data(uint8_t b);
};

}  // namespace sim
