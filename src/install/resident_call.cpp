// Installation check and far calls into the resident module.
#include "install/resident_call.h"

#include "install/module_image.h"
#include "platform/platform.h"
#include "install/start_state.h"

namespace install {

bool same_build(uint16_t seg) {
    for (uint16_t i = 0; i < res::SIGNATURE_SIZE; ++i)
        if (platform::peek8(uint16_t(seg - 1), uint16_t(res::MCB_NAME_OFFSET + i)) != res::SIGNATURE[i]) return false;
    const uint8_t* own = module_image.front + res::STAMP_OFFSET;
    uint32_t stamp = own[0] | uint32_t(own[1]) << 8 | uint32_t(own[2]) << 16 | uint32_t(own[3]) << 24;
    return platform::peek32(seg, res::STAMP_OFFSET) == stamp;
}

uint16_t answering_driver() {
    uint16_t seg = ask_driver(platform::peek32(0, 0x10 * 4)).segment;
    if (!seg) seg = ask_driver(start_state.video_vector).segment;
    return seg;
}

CallResult call_resident(res::Entry operation) {
    uint16_t seg = answering_driver();
    if (!seg || !same_build(seg)) return {false, true};
    Regs r;
    platform::init_regs(r);
    platform::far_call(far_addr(seg, uint16_t(operation)), r);
    return {true, (r.eflags & FLAG_ZF) != 0};
}

}  // namespace install
