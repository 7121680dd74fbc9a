; Calls a far procedure (it returns with RETF) with the registers of a Regs record.
; void vesk_far_call(uint32_t target, Regs* r)   -- cdecl, 32-bit return address (g++ -m16)
; The procedure's registers and the flags it returns come back in the record.
BITS 16
CPU 386
section .text

global vesk_far_call
vesk_far_call:
    push ebp
    push ebx
    push esi
    push edi
    push ds
    push es
    ; [esp] es, +2 ds, +4 edi, +8 esi, +12 ebx, +16 ebp, +20 ret, +24 target, +28 r
    mov esi, [esp+28]
    push dword [esp+24]          ; far target, [esp] from here on
    push word [si+28]            ; ds
    push word [si+30]            ; es
    mov eax, [si+0]
    mov ebx, [si+4]
    mov ecx, [si+8]
    mov edx, [si+12]
    mov edi, [si+20]
    mov ebp, [si+24]
    mov esi, [si+16]
    pop es
    pop ds
    call far [ss:esp]
    pushfd
    push ds
    push es
    push esi
    push ss
    pop ds
    ; [esp] esi, +4 es, +6 ds, +8 eflags, +12 target, +16 es, +18 ds, +20 edi, +24 esi,
    ; +28 ebx, +32 ebp, +36 ret, +40 target, +44 r
    mov esi, [esp+44]
    mov [si+0], eax
    mov [si+4], ebx
    mov [si+8], ecx
    mov [si+12], edx
    mov [si+20], edi
    mov [si+24], ebp
    pop eax
    mov [si+16], eax
    pop ax
    mov [si+30], ax
    pop ax
    mov [si+28], ax
    pop eax
    mov [si+32], eax
    add esp, 4
    pop es
    pop ds
    pop edi
    pop esi
    pop ebx
    pop ebp
    o32 ret

section .note.GNU-stack noalloc noexec nowrite progbits
