; Moves the running program to another segment and continues there.
; void vesk_relocate(uint32_t new_psp, uint32_t paras)   -- regparm(3): EAX = new_psp,
; EDX = paras; 32-bit return address
; Copies paras paragraphs from our program prefix (vesk_psp_segment) to new_psp, top
; paragraph first, with interrupts off; this call's own frame is part of the copy, so
; returning from it works at the new place. Then CS, DS, ES and SS move by the distance.
BITS 16
CPU 386

extern vesk_psp_segment

section .text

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
    push ds
    push es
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
    pop es
    pop ds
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
