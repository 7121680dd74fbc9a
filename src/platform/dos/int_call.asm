; Calls a far handler as an interrupt with the registers of a Regs record (platform.h).
BITS 16
CPU 386
section .text
%include "regs_call.inc"
REGS_CALL vesk_far_int_call, 1

section .note.GNU-stack noalloc noexec nowrite progbits
