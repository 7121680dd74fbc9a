; Moves the running program to another segment and continues there.
; void vesk_relocate(uint32_t new_psp, uint32_t paras)   -- regparm(3): EAX = new_psp,
; EDX = paras; 32-bit return address
; Copies paras paragraphs from our program prefix (vesk_psp_segment) to new_psp, top
; paragraph first, with interrupts off; this call's own frame is part of the copy, so
; returning from it works at the new place. Then CS, DS, ES and SS move by the distance.
; A move up by D paragraphs overwrites the old copy from D paragraphs above the prefix on
; while the loop still runs there: this code lies at the start of the code segment (section
; .text.low, linked behind the entry), and the installer never moves by less than the image
; bound, far more than these first paragraphs; the old stack is not read after the copy.
BITS 16
CPU 386

extern vesk_psp_segment

section .text.low progbits alloc exec nowrite align=1

global vesk_relocate
vesk_relocate:
    push ebp
    push esi
    push edi
    push ebx
    mov ecx, edx                ; paragraphs
    mov dx, ax                  ; new prefix
    mov bx, [vesk_psp_segment]  ; old prefix
    pushf
    cli
    cld
    ; The data segment in a register: a move up by less than the program's size overwrites
    ; the old stack before the loop ends, so nothing is taken from it after the copy.
    mov bp, ds
.copy:
    dec ecx
    mov ax, bx
    add ax, cx
    mov ds, ax
    mov ax, dx
    add ax, cx
    mov es, ax
    xor si, si
    xor di, di
    movsd
    movsd
    movsd
    movsd
    test ecx, ecx
    jnz .copy
    mov ds, bp
    ; distance in paragraphs, then every segment register we run on
    sub dx, bx
    mov ax, ds
    add ax, dx
    mov ds, ax
    mov es, ax
    mov ss, ax                  ; the stack is part of the copy: same offsets
    mov ax, cs
    add ax, dx
    push ax
    push word .moved
    retf
.moved:
    popf
    pop ebx
    pop edi
    pop esi
    pop ebp
    o32 ret

section .note.GNU-stack noalloc noexec nowrite progbits
