; Entry stubs of the resident module: the jump table at offset 0, the interrupt entries
; and the far-call operations, and the helpers through which the module calls out.
;
; Every entry saves what it changes (the entry SS:ESP, FS, GS, DS, ES and all 32-bit
; registers), runs on the private stack inside the block, clears the direction flag, sets
; DS = ES = CS and FS = 0040h, and calls C++ (g++ -m16
; -mregparm=3 -fcall-used-esi -fcall-used-edi: 32-bit near calls, first argument in EAX,
; result in AL; EBX and EBP are kept across calls, ESI and EDI are not).
BITS 16
CPU 386

STATE           equ 22                  ; ResidentState (resident/block.h)
PREV_VIDEO      equ STATE + 0
PREV_KEYBOARD   equ STATE + 4
LED_BYPASS      equ STATE + 51
CALL_AFTER      equ 2                   ; res_video_entry: 2 and up, call, then res_video_after
VIDEO_CALLS     equ 0x7F                ; res_video_depth (res.h)
VIDEO_DEFERRED  equ 0x80

extern res_video_entry, res_video_after, res_keyboard_entry, res_operation_entry
extern __stack_top, __stack_low

; A nested entry that arrives on a stack not ours starts this far below the stack pointer of
; the call out in progress: room for the frames the called handler, the interrupt and the
; interrupting program put on our stack before that program switched to its own.
CALL_OUT_RESERVE equ 96
; ... and only when it has this much below it: the deepest an entry has been measured to
; go (218 bytes) and the frames of a real BIOS under it. Otherwise it goes straight to the
; previous handler.
NESTED_ROOM     equ 256

section .text.entry progbits alloc exec nowrite align=1
    jmp near video_hook                 ; 0: INT 10h
keyboard_entry:
    jmp near keyboard_hook              ; 3: INT 09h
    call operation_hook                 ; 6: QueryDriverOff
    call operation_hook                 ; 9: ToggleDriver
    call operation_hook                 ; 12: RefreshLeds
    call operation_hook                 ; 15: ReloadFont

section .text.stubs progbits alloc exec nowrite align=1

; Called first by every entry. It turns interrupts off before its first store: a handler
; that calls INT 10h with PUSHF and CALL FAR after STI (mouse drivers do) enters with them
; on, and an interrupt between the stores and the pushes would overwrite the saved return,
; SS and ESP. Leaves on the private stack, carry clear: the entry SS and ESP,
; the live_sp of the entry it interrupted, FS, GS, a word for the video entry, DS, ES and
; the PUSHAD registers (EDI lowest, at SP). Every general register still holds the
; caller's value.
; Where it starts: an entry already on the private stack (the BIOS or the mouse driver
; calling INT 10h from inside our call, the keyboard interrupt while a chained BIOS call
; has enabled interrupts, our own provoked INT 09h) continues below the stack pointer. On
; any other stack it starts below live_sp, the stack pointer of the latest call out of the
; entries in progress (a program that switched stacks in an interrupt handler and called
; us, from inside such a call); with no entry in progress live_sp says the top. Without
; the room for a whole entry there, it returns with carry set and nothing changed, and the
; hook passes the call on.
enter:
    cli
    pop word [cs:enter_return]
    mov [cs:entry_ss], ss
    mov [cs:entry_esp], esp
    push ax
    mov ax, cs
    cmp ax, [cs:entry_ss]
    pop ax
    je .ours
    push cs
    pop ss
    mov sp, [cs:live_sp]
    add sp, -CALL_OUT_RESERVE
    cmp sp, __stack_low + NESTED_ROOM
    jb no_room
.ours:
    movzx esp, sp
    push word [cs:entry_ss]
    push dword [cs:entry_esp]
    push word [cs:live_sp]
    push fs
    push gs
    push ax                             ; the video entry's word
    push ds
    push es
    pushad
    push word [cs:enter_return]
; Our segments for C++.
setup:
    push cs
    pop ds
    push cs
    pop es
    push word 0x40
    pop fs
    cld
    ret
no_room:
    lss esp, [cs:entry_esp]
    stc
    jmp [cs:enter_return]

; The caller's registers back, live_sp as the interrupted entry had it and the entry stack
; again; the flags are left alone (the video entry's word goes into GS on its way, which
; the next pop replaces).
%macro LEAVE 0
    popad
    pop es
    pop ds
    pop gs
    pop gs
    pop fs
    pop word [cs:live_sp]
    lss esp, [esp]
%endmacro

keyboard_hook:
    call enter
    jc .pass
    call dword res_keyboard_entry
    xor al, al
    jmp short exit
.pass:
    jmp far [cs:PREV_KEYBOARD]

; INT 10h. res_video_entry (AX and DX = the caller's AX and BX) answers AL = 0: the
; installation check, BX = our segment and IRET; 1: leave through the previous handler
; (which returns its own flags); 2 and up: call the previous handler with the caller's
; registers, its results replacing them, then res_video_after (AL = that answer) and IRET
; (the caller's flags).
video_hook:
    call enter
    jc exit.chain
    mov edx, ebx
    call dword res_video_entry
    mov bp, sp
    cmp al, CALL_AFTER
    jae .call
    or al, al
    jnz exit
    mov [bp+16], cs                     ; the record's BX
    jmp short exit
.call:
    mov [bp+36], al                     ; the video entry's word
    mov [live_sp], sp                   ; below the record: the call's frames lie lower still
    inc byte [res_video_depth]
    popad
    pop es
    pop ds
    pushf
    call far [cs:PREV_VIDEO]
    push ds
    push es
    pushad
    call setup
    dec byte [res_video_depth]
    mov bp, sp
    mov al, [bp+36]
    call dword res_video_after
    xor al, al
    jmp short exit

; Operations: the table's call leaves the entry's offset + 3; the caller's flags go below
; the far return address, interrupts off. res_operation_entry (AL = the entry's offset + 3)
; answers AL = 2: zero flag set, 3: clear.
operation_hook:
    pop word [cs:operation]
    pushf
    call enter
    jc exit.op_set
    mov al, [operation]
    call dword res_operation_entry

; AL: 0 IRET, 1 through the previous video handler, 2/3 RETF with the zero flag set/clear.
exit:
    cmp al, 2                           ; 0: CF PF=0, 1: CF PF=1, 2: ZF, 3: above
    LEAVE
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

; uint32_t res_video_call(uint32_t ax_dx, uint16_t bx, uint16_t cx)   (regparm: EAX, EDX, ECX)
; The module's own INT 10h call, straight to the previous handler: AX = low half of the
; first argument, DX = its high half, ES:BP = res_video_es_bp. Returns AX | BX << 16 and
; leaves CX | DX << 16 in res_video_cx_dx (read right after the return, before anything
; can call again).
; res_video_call_ax(ax_dx) and res_video_call_bx(ax_dx, bx) clear the arguments they
; leave out (only the low halves count) and go on into res_video_call.
; While another video call is inside the previous handler (the BIOS is not re-entrant: a
; keyboard interrupt that came in the middle of it), the call is left out: bit 7 of
; res_video_depth says so, and EAX returns the first argument.
global res_video_call, res_video_call_bx, res_video_call_ax, res_video_cx_dx, res_video_es_bp
global res_video_depth, res_cursor_shape
; void res_cursor_shape(uint16_t cx): AX = 0100h, BX = 0, CX = the argument.
res_cursor_shape:
    xchg ax, cx
    mov ax, 0x0100
    xor dx, dx
    jmp short res_video_call
res_video_call_ax:
    xor dx, dx
res_video_call_bx:
    xor cx, cx
res_video_call:
    test byte [res_video_depth], VIDEO_CALLS
    jnz .later
    push ebx
    push ebp
    mov bx, dx
    push eax                            ; DX = the high half
    pop dx
    pop dx
    les bp, [res_video_es_bp]
    mov [live_sp], sp
    inc byte [res_video_depth]
    pushf
    call far [PREV_VIDEO]
    dec byte [res_video_depth]
    push ds
    pop es
    push dx
    push cx
    pop dword [res_video_cx_dx]
    push bx
    push ax
    pop eax
    pop ebp
    pop ebx
    o32 ret
.later:
    or byte [res_video_depth], VIDEO_DEFERRED
    o32 ret

; void res_far_call(uint32_t target, uint16_t ax, uint16_t cx)   (regparm: EAX, EDX, ECX)
; Calls a handler as an interrupt with AX and CX set, DS = ES = CS (mouse, keyboard BIOS,
; the previous keyboard handler, our own keyboard hook).
global res_far_call
res_far_call:
    push ebx
    push ebp
    push eax
    xchg ax, dx
    mov bp, sp
    mov [live_sp], sp
    pushf
    call far [bp]
    pop eax
    pop ebp
    pop ebx
    o32 ret

; void res_hand_to_bios()
; Our keyboard hook called as an interrupt with led_bypass on and vector 09h pointing at it
; meanwhile; the vector is put back. The hook gives back every register it was entered
; with, GS = 0 included.
global res_hand_to_bios
res_hand_to_bios:
    xor ax, ax
    mov gs, ax
    push dword [gs:9*4]
    mov word [gs:9*4], keyboard_entry
    mov [gs:9*4+2], cs
    mov byte [LED_BYPASS], 1
    mov [live_sp], sp
    pushf
    push cs
    call keyboard_hook
    mov byte [LED_BYPASS], 0
    pop dword [gs:9*4]
    o32 ret

section .data progbits alloc noexec write align=1
enter_return: dw 0
operation:  dw 0
entry_esp:  dd 0                        ; then entry_ss, for LSS
entry_ss:   dw 0
; The stack pointer of the latest call out of the entries in progress (an entry gives back
; the value it found): with none in progress the top, as seen through the reserve.
live_sp:    dw __stack_top + CALL_OUT_RESERVE
res_video_cx_dx: dd 0
res_video_es_bp: dd 0
; Bits 0-6: video calls inside the previous handler, a program's or ours; bit 7: a call of
; ours left out meanwhile.
res_video_depth: db 0

section .note.GNU-stack noalloc noexec nowrite progbits
