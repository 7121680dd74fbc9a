; Keyboard capture: an INT 09h entry that runs a C++ function on every keyboard byte.
;
; The interrupt arrives on whatever stack the interrupted code uses (the environment's, a
; BIOS or mouse driver's), with that code's 32-bit registers, segments and direction
; flag. The stub keeps all of them: it saves SS:ESP, switches to a private stack in our
; data segment with a clean ESP, saves the 32-bit registers and the segment registers
; there, loads DS = ES = SS = our data, clears DF and calls vesk_capture_dispatch
; (platform_dos.cpp). Everything is put back before the stub leaves, in one of two ways:
; AL = 0 returns from the interrupt; AL = 1 jumps on to the previous handler as if the
; interrupt had gone there directly (its IRET returns to the interrupted code). Entries
; do not nest: interrupts stay off throughout and the function calls no handler.
BITS 16
CPU 386

extern __code_paras
extern vesk_capture_dispatch    ; C++: AL = 1 when the byte goes on to the previous handler
extern vesk_capture_previous    ; far address of the previous INT 09h handler

CAPTURE_STACK equ 256

section .bss
capture_stack: resb CAPTURE_STACK
capture_stack_top:
entry_esp: resd 1               ; entry_esp and entry_ss form the LSS operand
entry_ss: resw 1
chain: resb 1

section .text

global vesk_int09_capture
vesk_int09_capture:
    sub sp, 4                   ; room for the previous handler's address (chain exit)
    push ds
    push ax
    mov ax, cs
    add ax, __code_paras        ; our data segment lies right behind the code
    mov ds, ax
    pop ax
    mov [entry_ss], ss
    mov [entry_esp], esp
    push ds
    pop ss                      ; no interrupt between this and the next instruction
    mov esp, capture_stack_top
    pushad
    push es
    push fs
    push gs
    push ds
    pop es
    cld
    call dword vesk_capture_dispatch    ; 32-bit return address, as g++ -m16 code expects
    mov [chain], al
    pop gs
    pop fs
    pop es
    popad
    lss esp, [entry_esp]        ; the interrupted stack: DS, the room, then the INT frame
    test byte [chain], 1
    jnz .chain
    pop ds
    add sp, 4
    iret                        ; the interrupted code's flags, DF included
.chain:
    push bp
    mov bp, sp                  ; [bp] BP, [bp+2] DS, [bp+4] the room
    push eax
    mov eax, [vesk_capture_previous]
    mov [bp+4], eax             ; offset, then segment: the far return below
    pop eax
    pop bp
    pop ds
    retf                        ; into the previous handler, the INT frame on the stack

section .note.GNU-stack noalloc noexec nowrite progbits
