; Calls a far procedure (it returns with RETF) with the registers of a Regs record.
BITS 16
CPU 386
section .text
%include "regs_call.inc"
REGS_CALL vesk_far_call, 0

section .note.GNU-stack noalloc noexec nowrite progbits
