// Memory placement of the resident block.
#include "install/placement.h"

#include "platform/services.h"

namespace install {

namespace {
constexpr uint16_t STRATEGY_UPPER_FIRST = 0x80;
constexpr uint16_t MAX_BLOCKS = 1000;  // more than a 640 KB chain can hold: a stuck DOS must not hang us
}  // namespace

bool better_candidate(uint16_t g, uint16_t x, uint16_t r) {
    if (g >= r) return r <= x && x < g;
    return x >= r || x > g;
}

void release_blocks(uint16_t owner, uint16_t keep) {
    uint16_t mcb = svc::dos_first_mcb();
    for (uint16_t n = 0; n < MAX_BLOCKS; ++n) {
        uint8_t type = platform::peek8(mcb, 0);
        if (type != 'M' && type != 'Z') return;
        if (platform::peek16(mcb, 1) == owner && uint16_t(mcb + 1) != keep) platform::poke16(mcb, 1, 0);
        if (type == 'Z') return;
        mcb = uint16_t(mcb + platform::peek16(mcb, 3) + 1);
    }
}

BlockChoice place_block(uint16_t paras, uint16_t request, uint16_t owner) {
    uint16_t strategy = svc::dos_get_strategy();
    bool linked = false;
    bool links = svc::dos_get_umb_link(linked);
    if (links) svc::dos_set_umb_link(true);
    svc::dos_set_strategy(STRATEGY_UPPER_FIRST);

    BlockChoice choice{false, 0};
    for (uint16_t n = 0; n < MAX_BLOCKS; ++n) {
        // Asking for 0xFFFF paragraphs fails and reports the largest block there is (a
        // success cannot happen below 1 MB; the walk would give that block back).
        svc::Allocation probe = svc::dos_allocate(0xFFFF);
        if (probe.ok || probe.largest == 0) break;
        uint16_t size = probe.largest;
        svc::Allocation x = svc::dos_allocate(size);
        if (!x.ok) break;
        if (size < paras) continue;
        if (!choice.found || better_candidate(choice.segment, x.segment, request)) choice = {true, x.segment};
    }

    svc::dos_set_strategy(strategy);
    release_blocks(owner, choice.found ? choice.segment : 0);
    if (links) svc::dos_set_umb_link(linked);
    return choice;
}

}  // namespace install
