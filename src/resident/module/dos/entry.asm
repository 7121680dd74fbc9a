; Entry stubs of the resident module: the jump table at offset 0, the interrupt entries
; and the far-call operations.
;
; Every entry saves what it changes (all 32-bit registers, DS, ES, FS, GS, and the entry
; SS:ESP on the stack it runs on), runs on the private stack inside the block (a nested
; entry, already on it, continues below the current stack pointer instead of starting at
; the top again), clears the direction flag, sets DS = ES = CS and FS = 0040h, and calls
; C++ (g++ -m16 -mregparm=3 -fcall-used-esi: 32-bit near calls, first argument in EAX,
; result in AL; EBX, EDI and EBP are kept across calls, ESI is not).
BITS 16
CPU 386

STATE           equ 22                  ; ResidentState (resident/block.h)
PREV_VIDEO      equ STATE + 0

extern res_video_entry, res_keyboard_entry, res_query_entry, res_toggle_entry
extern res_leds_entry, res_reload_entry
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

; INT 10h, INT 09h and the far-call operations share one path. The caller's registers
; form a Regs record (platform/platform.h) on the stack, which the previous handler's
; results overwrite. The entry's C++ handler (EAX = the record) returns AL = 0: return
; with IRET; 1: leave through the previous video handler (which returns its own flags);
; 2 or 3: an operation's RETF with the zero flag set or clear. The handler is read before
; anything can enter again (interrupts are still off).
video_hook:
    mov dword [cs:entry_handler], res_video_entry
    jmp short hook
keyboard_hook:
    mov dword [cs:entry_handler], res_keyboard_entry
    jmp short hook
; Operations: the caller's flags go below the return address, interrupts off.
op_query:
    pushf
    cli
    mov dword [cs:entry_handler], res_query_entry
    jmp short hook
op_toggle:
    pushf
    cli
    mov dword [cs:entry_handler], res_toggle_entry
    jmp short hook
op_leds:
    pushf
    cli
    mov dword [cs:entry_handler], res_leds_entry
    jmp short hook
op_reload:
    pushf
    cli
    mov dword [cs:entry_handler], res_reload_entry
hook:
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
    mov edx, [cs:entry_handler]
    mov eax, esp
    call edx
    cmp al, 2                           ; 0: CF PF=0, 1: CF PF=1, 2: ZF, 3: above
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
    ja .op_clear
    jz .op_set
    jp .chain
    iret
.chain:
    jmp far [cs:PREV_VIDEO]
.op_set:
    popf
    cmp ax, ax
    retf
.op_clear:
    popf
    or sp, sp
    retf

; void res_chain_video(Regs* r)   (regparm: EAX)
; Calls the previous video handler with the record's registers (DS, ES, EAX to EBP and
; the flags); its results come back in the record.
global res_chain_video
res_chain_video:
    push ebx
    push edi
    push ebp
    push eax                            ; the record, found again after the call
    mov si, ax
    push dword [si+32]                  ; eflags
    push word [si+30]                   ; es
    push word [si+28]                   ; ds
    mov eax, [si+0]
    mov ebx, [si+4]
    mov ecx, [si+8]
    mov edx, [si+12]
    mov edi, [si+20]
    mov ebp, [si+24]
    mov esi, [si+16]
    pop ds
    pop es
    popfd
    pushf
    call far [cs:PREV_VIDEO]
    push esi
    mov si, sp
    mov si, [ss:si+4]                   ; the record
    mov [ss:si+0], eax
    mov [ss:si+4], ebx
    mov [ss:si+8], ecx
    mov [ss:si+12], edx
    mov [ss:si+20], edi
    mov [ss:si+24], ebp
    mov [ss:si+28], ds
    mov [ss:si+30], es
    pop dword [ss:si+16]
    pushfd
    pop dword [ss:si+32]
    push ss
    pop ds
    push ss
    pop es
    pop eax
    pop ebp
    pop edi
    pop ebx
    o32 ret

; uint32_t res_video_call(uint32_t ax_dx, uint16_t bx, uint16_t cx)   (regparm: EAX, EDX, ECX)
; The module's own INT 10h call, straight to the previous handler: AX = low half of the
; first argument, DX = its high half, ES:BP = res_video_es_bp. Returns AX | BX << 16 and
; leaves CX | DX << 16 in res_video_cx_dx (read right after the return, before anything
; can call again).
; res_video_call_ax(ax_dx) and res_video_call_bx(ax_dx, bx) clear the arguments they
; leave out (only the low halves count) and go on into res_video_call.
global res_video_call, res_video_call_bx, res_video_call_ax, res_video_cx_dx, res_video_es_bp
res_video_call_ax:
    xor dx, dx
res_video_call_bx:
    xor cx, cx
res_video_call:
    push ebx
    push edi
    push ebp
    push es
    mov ebx, edx
    mov edx, eax
    shr edx, 16
    les bp, [cs:res_video_es_bp]
    pushf
    call far [cs:PREV_VIDEO]
    pop es
    shl ebx, 16
    movzx eax, ax
    or eax, ebx
    shl edx, 16
    mov dx, cx
    mov [cs:res_video_cx_dx], edx
    pop ebp
    pop edi
    pop ebx
    o32 ret

; void res_far_call(uint32_t target, uint16_t ax, uint16_t cx)   (regparm: EAX, EDX, ECX)
; Calls a handler as an interrupt with AX and CX set, DS = ES = CS (mouse, keyboard BIOS,
; the previous keyboard handler, our own keyboard hook).
global res_far_call
res_far_call:
    push ebx
    push edi
    push ebp
    push eax
    mov ax, dx
    pushf
    call far [ss:esp+2]
    add esp, 4
    pop ebp
    pop edi
    pop ebx
    o32 ret

section .data
entry_handler: dd 0
entry_ss:   dw 0
entry_esp:  dd 0
res_video_cx_dx: dd 0
res_video_es_bp: dd 0

section .note.GNU-stack noalloc noexec nowrite progbits
