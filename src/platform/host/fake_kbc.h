// A keyboard controller (8042) for the simulated PC: the status port 64h, the data port 60h
// with the byte that arrived for the processor, the input buffer that takes what the
// processor writes to port 60h for the keyboard, and an auxiliary device (a PS/2 mouse)
// whose bytes reach the same data port with status bit 5 set.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

namespace sim {

struct FakeKbc {
    static constexpr uint32_t FOREVER = UINT32_MAX;
    // Status reads during which the input buffer still holds an earlier byte (status bit 1
    // set); FOREVER: a controller that never takes another.
    uint32_t input_busy = 0;
    bool keyboard_echoes = true;   // the keyboard answers the echo command 0xEEh with 0xEEh

    // Bytes the mouse sends right after the keyboard gets the echo command, ahead of its
    // answer (a packet on its way).
    std::vector<uint8_t> mouse_before_answer;
    // Key bytes the keyboard sends after the next echo command, ahead of its answer (keys
    // typed just before the command reached it); used once.
    std::vector<uint8_t> keys_before_answer;

    uint8_t data = 0;              // what port 60h holds
    bool output_full = false;      // status bit 0: a byte arrived that was not read yet
    bool aux_full = false;         // status bit 5: that byte is the auxiliary device's
    uint32_t status_reads = 0;
    uint32_t data_reads = 0;
    // Bytes behind the output buffer, each moved into it by a status read once it is empty.
    struct Queued {
        uint8_t byte;
        bool aux;
    };
    std::deque<Queued> queue;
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
