// C++ side of the entry stubs (entry.asm): the Regs record on the private stack, the
// operation number in AL.
#include "resident/module/res.h"

extern "C" bool res_video_entry(Regs* r) { return res::video_dispatch(*r); }
extern "C" uint8_t res_operation_entry(uint8_t entry) { return res::operation(entry); }
