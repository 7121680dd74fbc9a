// DOS memory management for the simulated PC: an MCB chain in simulated memory with
// allocation (48h), free (49h), resize (4Ah), strategy and upper-memory link (5800h-5803h),
// the current process (50h, 51h, 62h) and the list of lists (52h).
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/host/fake_bios.h"

namespace sim {

struct FakeDosMemory {
    static constexpr uint16_t SYSTEM = 0x0008;  // owner of DOS's own blocks
    uint16_t first_mcb = 0;
    uint16_t link_mcb = 0;    // the MCB at the top of conventional memory ('Z' while unlinked)
    bool upper_memory = false;
    bool linked = false;
    uint16_t strategy = 0;
    uint16_t psp = 0;
    std::vector<uint16_t> calls;  // AX of every memory call, in order

    // Lays out a chain: one MCB per (segment, owner), each block reaching the next MCB; the
    // last one ends at `end`. A block with owner SYSTEM at link_mcb (if given) separates
    // conventional from upper memory.
    void build(const std::vector<std::pair<uint16_t, uint16_t>>& blocks, uint16_t end, uint16_t link = 0);
    // Serves the memory functions of INT 21h through bios.extra_dos.
    void attach(FakeBios& bios);

    // The chain as it is now: (MCB segment, owner, size) for each block to the 'Z'.
    struct Block {
        uint16_t mcb, owner, size;
        char type;
    };
    std::vector<Block> chain(bool whole = true) const;
    bool serve(Regs& r);
};

}  // namespace sim
