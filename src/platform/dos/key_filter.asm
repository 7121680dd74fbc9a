; INT 16h entry of the environment's keyboard filter (the macros).
;
; The call arrives with the caller's 32-bit registers, segments, stack and direction flag,
; and interrupts off. The stub stores the registers in vesk_key_filter_regs (a Regs record,
; platform.h), switches to a private stack in our data segment with a clean ESP, loads
; DS = ES = SS = our data, clears DF, enables interrupts and calls the C++ filter. Then it
; loads the registers back from the record, merges the record's arithmetic flags (ZF for
; function 01h, CF for others) into the caller's FLAGS and returns with IRET; FS, GS, SS
; and ESP come back as they were.
;
; A call that arrives while the filter runs (an interrupt handler asking INT 16h during the
; filter's own BIOS call) goes straight on to the previous handler with every register
; untouched: the record, the private stack and the filter's state serve one call at a time.
BITS 16
CPU 386

extern __code_paras
extern vesk_key_filter_regs     ; Regs, defined in platform_dos.cpp
extern vesk_key_filter_prev     ; far pointer to the previous handler
extern vesk_key_filter_dispatch ; C++: runs the filter on vesk_key_filter_regs

R_EAX    equ 0
R_EBX    equ 4
R_ECX    equ 8
R_EDX    equ 12
R_ESI    equ 16
R_EDI    equ 20
R_EBP    equ 24
R_DS     equ 28
R_ES     equ 30
R_EFLAGS equ 32

ARITHMETIC_FLAGS equ 0x08D5     ; OF SF ZF AF PF CF
KEY_STACK equ 1536              ; the filter's frames, the BIOS and the interrupts it allows

section .bss
key_stack:  resb KEY_STACK
key_stack_top:
caller_esp: resd 1
caller_ss:  resw 1              ; right behind caller_esp, for LSS
caller_fs:  resw 1
caller_gs:  resw 1
depth:      resb 1

section .text

global vesk_key_filter_entry
vesk_key_filter_entry:
    push ds
    push ax
    mov ax, cs
    add ax, __code_paras        ; our data segment lies right behind the code
    mov ds, ax
    cmp byte [depth], 0
    jne .pass
    mov byte [depth], 1
    pop ax
    mov [vesk_key_filter_regs+R_EAX], eax
    pop word [vesk_key_filter_regs+R_DS]
    mov [vesk_key_filter_regs+R_EBX], ebx
    mov [vesk_key_filter_regs+R_ECX], ecx
    mov [vesk_key_filter_regs+R_EDX], edx
    mov [vesk_key_filter_regs+R_ESI], esi
    mov [vesk_key_filter_regs+R_EDI], edi
    mov [vesk_key_filter_regs+R_EBP], ebp
    mov [vesk_key_filter_regs+R_ES], es
    mov bp, sp                  ; the IRET frame: IP, CS, FLAGS
    movzx eax, word [bp+4]
    mov [vesk_key_filter_regs+R_EFLAGS], eax
    mov [caller_esp], esp
    mov [caller_ss], ss
    mov [caller_fs], fs
    mov [caller_gs], gs
    mov ax, ds
    mov es, ax
    mov ss, ax
    mov esp, key_stack_top
    cld
    sti
    call dword vesk_key_filter_dispatch   ; 32-bit return address, as g++ -m16 code expects
    cli
    lss esp, [caller_esp]
    mov fs, [caller_fs]
    mov gs, [caller_gs]
    mov bp, sp
    mov ax, [vesk_key_filter_regs+R_EFLAGS]
    and ax, ARITHMETIC_FLAGS
    and word [bp+4], ~ARITHMETIC_FLAGS & 0xFFFF
    or [bp+4], ax
    mov es, [vesk_key_filter_regs+R_ES]
    mov eax, [vesk_key_filter_regs+R_EAX]
    mov ebx, [vesk_key_filter_regs+R_EBX]
    mov ecx, [vesk_key_filter_regs+R_ECX]
    mov edx, [vesk_key_filter_regs+R_EDX]
    mov esi, [vesk_key_filter_regs+R_ESI]
    mov edi, [vesk_key_filter_regs+R_EDI]
    mov ebp, [vesk_key_filter_regs+R_EBP]
    mov byte [depth], 0
    push word [vesk_key_filter_regs+R_DS]
    pop ds
    iret

; Nested call: the saved AX and DS slots become the far address of the previous handler,
; and RETF goes there with the caller's IRET frame on top of the stack.
.pass:                          ; [sp] caller's AX, [sp+2] caller's DS
    push bp
    mov bp, sp
    mov ax, [vesk_key_filter_prev+2]
    xchg ax, [bp+4]             ; segment in, the caller's DS out
    push ax
    mov ax, [vesk_key_filter_prev]
    xchg ax, [bp+2]             ; offset in, the caller's AX out
    pop ds
    pop bp
    retf

section .note.GNU-stack noalloc noexec nowrite progbits
