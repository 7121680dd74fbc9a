// A small video BIOS and DOS for the simulated PC: enough text-mode behaviour (mode set,
// character writes, teletype with wrap and scroll, ROM font loads, EGA information, vectors,
// exit) for host tests of code that talks to them.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/sim_pc.h"

namespace sim {

struct VideoCall {
    uint16_t ax, bx, cx;
};

struct FakeBios {
    bool ega = true;                // answer INT 10h AH=12h BL=10h
    std::vector<VideoCall> calls;   // every INT 10h call, in order
    std::vector<uint8_t> dos_functions;  // AH of every INT 21h call
    // INT 21h AH=52h answers ES:BX = this; the word before it is the first MCB's segment.
    FarAddr list_of_lists = far_addr(0x0070, 0x0026);
    // Further DOS functions a test serves itself; returns false for "not mine".
    std::function<bool(Regs&)> extra_dos;

    // Resets the PC and installs INT 10h and INT 21h; 80x25 colour text, 16-line cells.
    void install();

    uint8_t cursor_col() const;
    uint8_t cursor_row() const;
    // Character and attribute at a cell of page 0.
    uint8_t ch(int row, int col) const;
    uint8_t attr(int row, int col) const;
    std::string row_text(int row) const;
};

}  // namespace sim
