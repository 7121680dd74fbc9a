; Entry stubs of the resident module: the jump table at offset 0, the interrupt entries
; and the far-call operations.
;
; Every entry saves what it changes (all 32-bit registers, DS, ES, FS, GS, and the entry
; SS:ESP on the stack it runs on), runs on the private stack inside the block (a nested
; entry, already on it, continues below the current stack pointer instead of starting at
; the top again), clears the direction flag, sets DS = ES = CS and FS = 0040h, and calls
; C++ (g++ -m16 -mregparm=3: 32-bit near calls, first argument in EAX, result in AL).
BITS 16
CPU 386

STATE           equ 22                  ; ResidentState (resident/block.h)
PREV_VIDEO      equ STATE + 0
PREV_KEYBOARD   equ STATE + 4

extern res_video_entry, res_operation_entry
extern __stack_top

section .text.entry progbits alloc exec nowrite align=1
    jmp near video_hook                 ; 0: INT 10h
    jmp near keyboard_hook              ; 3: INT 09h
    jmp near op_query                   ; 6: QueryDriverOff
    jmp near op_toggle                  ; 9: ToggleDriver
    jmp near op_leds                    ; 12: RefreshLeds
    jmp near op_reload                  ; 15: ReloadFont

section .text.stubs progbits alloc exec nowrite align=1

; Switches to the private stack unless already on it; pushes the entry SS and ESP there.
; Runs with interrupts off, so nothing can enter between the stores and the pushes.
%macro ENTER_PRIVATE 0
    mov [cs:entry_ss], ss
    mov [cs:entry_esp], esp
    push ax
    mov ax, ss
    push bx
    mov bx, cs
    cmp ax, bx
    pop bx
    pop ax
    je %%nested
    push cs
    pop ss
    mov esp, __stack_top
    jmp short %%switched
%%nested:
    movzx esp, sp
%%switched:
    push word [cs:entry_ss]
    push dword [cs:entry_esp]
    push fs
    push gs
%endmacro

; Loads our segments for C++.
%macro SETUP_C 0
    mov ax, cs
    mov ds, ax
    mov es, ax
    mov ax, 0x40
    mov fs, ax
    cld
%endmacro

; Undoes ENTER_PRIVATE without touching the flags.
%macro LEAVE_PRIVATE 0
    pop gs
    pop fs
    lss esp, [esp]
%endmacro

; INT 10h. The caller's registers form a Regs record (platform/platform.h) on the stack,
; which the previous handler's results overwrite. res_video_entry returns AL = 1 when the
; call is to leave through the previous handler (which then returns its own flags).
video_hook:
    ENTER_PRIVATE
    pushfd                              ; Regs.eflags (the caller's, IF clear)
    push es
    push ds
    push ebp
    push edi
    push esi
    push edx
    push ecx
    push ebx
    push eax
    SETUP_C
    mov eax, esp
    call dword res_video_entry
    test al, al
    pop eax
    pop ebx
    pop ecx
    pop edx
    pop esi
    pop edi
    pop ebp
    pop ds
    pop es
    lea esp, [esp+4]
    LEAVE_PRIVATE
    jnz .chain
    iret
.chain:
    jmp far [cs:PREV_VIDEO]

; INT 09h: passes every byte on.
keyboard_hook:
    jmp far [cs:PREV_KEYBOARD]

; Far-call operations: the result byte of C++ decides the zero flag; IF is the caller's.
op_query:
    push ax
    mov al, 6
    jmp short operation
op_toggle:
    push ax
    mov al, 9
    jmp short operation
op_leds:
    push ax
    mov al, 12
    jmp short operation
op_reload:
    push ax
    mov al, 15
operation:
    pushf
    cli
    ENTER_PRIVATE
    pushad
    push ds
    push es
    movzx bx, al
    SETUP_C
    movzx eax, bl
    call dword res_operation_entry
    mov [cs:op_result], al
    pop es
    pop ds
    popad
    LEAVE_PRIVATE
    popf
    pop ax
    cmp byte [cs:op_result], 0
    retf

section .data
entry_ss:   dw 0
entry_esp:  dd 0
op_result:  db 0

section .note.GNU-stack noalloc noexec nowrite progbits
