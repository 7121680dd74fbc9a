; Going resident through a DOS keep call made for another prefix, and coming back.
;
; vesk_keep(psp, paras): the prefix at psp is the current process; its terminate address
; (offset 0Ah) is pointed at our continuation, our stack is saved, INT 21h AX=3100h keeps
; DX = paras paragraphs. DOS ends that process and "returns to its parent" at the
; continuation, on the stack of the parent program: that SS:SP is remembered, our stack is
; taken back and vesk_keep returns like a function.
; vesk_return_to_parent(): takes the stack DOS left and jumps to the terminate address in
; our own prefix, which is what DOS would have done had the keep call been ours.
; vesk_pass_video / vesk_pass_keyboard: far jumps through patchable targets, for vectors
; that must lead on while the resident block does not hold its code.
BITS 16
CPU 386

extern vesk_psp_segment

section .text

global vesk_pass_video, vesk_pass_keyboard, vesk_pass_targets
vesk_pass_video:
    jmp far [cs:vesk_pass_targets]
vesk_pass_keyboard:
    jmp far [cs:vesk_pass_targets+4]
vesk_pass_targets:
    dd 0, 0

; Kept in the code segment: at the continuation only CS is known.
keep_esp:   dd 0
keep_ss:    dw 0
dos_sp:     dw 0
dos_ss:     dw 0

; void vesk_keep(uint32_t psp, uint32_t paras)   -- regparm(3): EAX = psp, EDX = paras;
; 32-bit return address
global vesk_keep
vesk_keep:
    push ebp
    push ebx
    push esi
    push edi
    push ds
    push es
    push fs
    push gs
    pushfd
    mov es, ax                  ; the prefix; DX = paragraphs to keep
    mov word [es:0x0A], .continue
    mov [es:0x0C], cs
    mov [cs:keep_esp], esp
    mov [cs:keep_ss], ss
    mov ax, 0x3100
    int 0x21
.continue:
    cli
    mov [cs:dos_sp], sp
    mov [cs:dos_ss], ss
    lss esp, [cs:keep_esp]
    popfd
    pop gs
    pop fs
    pop es
    pop ds
    pop edi
    pop esi
    pop ebx
    pop ebp
    o32 ret

; void vesk_return_to_parent()
global vesk_return_to_parent
vesk_return_to_parent:
    cli
    mov ax, [vesk_psp_segment]
    mov es, ax
    mov ss, [cs:dos_ss]
    mov sp, [cs:dos_sp]
    sti
    jmp far [es:0x0A]

section .note.GNU-stack noalloc noexec nowrite progbits
