// C++ side of the entry stubs (entry.asm): the Regs record on the private stack, the
// operation number in AL.
#include "resident/module/res.h"

// kind: the entry's offset in the jump table. Returns 0: IRET, 1: leave through the
// previous video handler, 2/3: RETF with the zero flag set/clear.
extern "C" uint8_t res_hook_entry(Regs* r, uint8_t kind) {
    if (kind == uint8_t(res::Entry::video_hook)) return res::video_dispatch(*r);
    if (kind == uint8_t(res::Entry::keyboard_hook)) {
        res::keyboard_interrupt();
        return 0;
    }
    return res::operation(kind) ? 3 : 2;
}
