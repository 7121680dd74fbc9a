// Choosing the resident block among the free DOS memory blocks, and the MCB walk that gives
// the others back.
#pragma once
#include <stdint.h>

namespace install {

// The candidate rule: whether block x replaces the choice g for the request r (0 = none).
// The result over all candidates is the lowest at or above r, else the highest below r.
bool better_candidate(uint16_t g, uint16_t x, uint16_t r);

struct BlockChoice {
    bool found;
    uint16_t segment;  // the data segment of the chosen block
};

// Takes every free block, largest first, with upper memory linked and strategy 0x80, and
// chooses among those of at least `paras` paragraphs by the candidate rule. Every block
// taken other than the choice is given back by the MCB walk (blocks owned by `owner`, the
// current process, get owner 0), then the allocation strategy and the link state are
// restored. The walk runs while upper memory is still linked, so blocks taken there are
// released as well. Nothing is chosen when no block is large enough.
BlockChoice place_block(uint16_t paras, uint16_t request, uint16_t owner);

// The walk alone: from the first MCB to the one of type 'Z', every block owned by `owner`
// except the one whose data segment is `keep` becomes free. Stops at a damaged chain.
void release_blocks(uint16_t owner, uint16_t keep);

}  // namespace install
