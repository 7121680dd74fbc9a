; Single-step tracing: the INT 01h entry stub and the traced call through a vector.
;
; The trap arrives on whatever stack the traced code uses, with that code's 32-bit
; registers, segments and direction flag. The stub saves all of them in vesk_trap_frame
; (platform::TrapFrame), switches to a private stack in our data segment with a clean
; ESP, loads DS = ES = SS = our data and calls the step function, then puts everything
; back and returns from the trap. Traps do not nest: the processor enters the stub with
; IF and TF clear and the step function calls no BIOS or DOS service.
BITS 16
CPU 386

extern __code_paras
extern vesk_trap_frame          ; platform::TrapFrame, defined in platform_dos.cpp
extern vesk_trap_dispatch       ; C++: calls the step function with vesk_trap_frame

F_EAX equ 0
F_EBX equ 4
F_ECX equ 8
F_EDX equ 12
F_ESI equ 16
F_EDI equ 20
F_EBP equ 24
F_ESP equ 28
F_SS  equ 32
F_DS  equ 34
F_ES  equ 36
F_FS  equ 38
F_GS  equ 40

TRAP_STACK equ 1024

section .bss
trap_stack: resb TRAP_STACK
trap_stack_top:

section .text

; The end of a chain that is not run to its end (platform::iret_entry).
global vesk_iret_entry
vesk_iret_entry:
    iret

global vesk_int01_entry
vesk_int01_entry:
    push ds
    push ax
    mov ax, cs
    add ax, __code_paras        ; our data segment lies right behind the code
    mov ds, ax
    pop ax
    mov [vesk_trap_frame+F_EAX], eax
    pop ax
    mov [vesk_trap_frame+F_DS], ax
    mov [vesk_trap_frame+F_EBX], ebx
    mov [vesk_trap_frame+F_ECX], ecx
    mov [vesk_trap_frame+F_EDX], edx
    mov [vesk_trap_frame+F_ESI], esi
    mov [vesk_trap_frame+F_EDI], edi
    mov [vesk_trap_frame+F_EBP], ebp
    mov [vesk_trap_frame+F_ESP], esp
    mov [vesk_trap_frame+F_SS], ss
    mov [vesk_trap_frame+F_ES], es
    mov [vesk_trap_frame+F_FS], fs
    mov [vesk_trap_frame+F_GS], gs
    mov ax, ds
    mov es, ax
    mov ss, ax
    mov esp, trap_stack_top
    cld
    call dword vesk_trap_dispatch   ; 32-bit return address, as g++ -m16 code expects
    lss esp, [vesk_trap_frame+F_ESP]
    mov es, [vesk_trap_frame+F_ES]
    mov fs, [vesk_trap_frame+F_FS]
    mov gs, [vesk_trap_frame+F_GS]
    mov ebx, [vesk_trap_frame+F_EBX]
    mov ecx, [vesk_trap_frame+F_ECX]
    mov edx, [vesk_trap_frame+F_EDX]
    mov esi, [vesk_trap_frame+F_ESI]
    mov edi, [vesk_trap_frame+F_EDI]
    mov ebp, [vesk_trap_frame+F_EBP]
    mov eax, [vesk_trap_frame+F_EAX]
    push word [vesk_trap_frame+F_DS]
    pop ds
    iret                        ; the traced FLAGS come back, DF and TF included

; void vesk_traced_call(uint32_t vector_off)   -- regparm(3): EAX = vector_off; 32-bit
; return address
; Calls the handler at 0:vector_off as INT would, with TF set, AH = A1h, DS = ES = 0.
; The POPF that sets TF is followed by one NOP, so the first trap comes with the far call
; as the next instruction and the next one at the handler's entry, with the call as the
; previous position: decoding it gives the vector itself as the pointer location.
global vesk_traced_call
vesk_traced_call:
    push ebp
    push ebx
    push esi
    push edi
    push ds
    push es
    push fs
    push gs
    mov bx, ax
    xor ax, ax
    mov ds, ax
    mov es, ax
    pushf                       ; the chain's IRET pops this: flags as they are now
    pushf
    pop ax
    or ah, 0x01                 ; TF
    and ah, 0xFD                ; IF off, as INT leaves it
    push ax
    mov ah, 0xA1                ; a function no handler serves
    popf
    nop
    call far [es:bx]
    ; A chain that never stopped comes back with TF kept by its IRET. Clear it with POPFD:
    ; the step handler keeps TF across a plain POPF (9Dh), not across 66h 9Dh.
    pushfd
    and dword [esp], ~0x100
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

section .note.GNU-stack noalloc noexec nowrite progbits
