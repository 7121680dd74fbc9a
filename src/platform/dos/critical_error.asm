; The INT 24h handler of the file selector: a beep, and the answer Fail.
;
; DOS enters it on its own stack with the interrupted program's registers in any state.
; Every 32-bit register and segment register is kept (AL carries the answer), DF is
; cleared for the console call, and that call runs on a private stack in our data
; segment with a clean ESP. The handler does not nest: it calls nothing that can raise a
; critical error.
BITS 16
CPU 386

extern __code_paras

CRIT_STACK equ 512

section .bss
crit_stack: resb CRIT_STACK
crit_stack_top:
saved_esp:  resd 1
saved_ss:   resw 1

section .text

global vesk_int24_entry
vesk_int24_entry:
    pushad
    push ds
    mov ax, cs
    add ax, __code_paras        ; our data segment lies right behind the code
    mov ds, ax
    mov [saved_esp], esp
    mov [saved_ss], ss
    mov ss, ax                  ; interrupts stay off until the next instruction is done
    mov esp, crit_stack_top
    cld
    mov al, 0x07                ; the bell, through the fast console output
    int 0x29
    lss esp, [saved_esp]
    pop ds
    popad
    mov al, 3                   ; Fail the call
    iret

section .note.GNU-stack noalloc noexec nowrite progbits
