; NESTVID PROGRAM: a resident program of the kind that calls INT 10h from the timer interrupt
; on a stack of its own, in front of a driver that is in the middle of a video call.
; It hooks INT 10h (before PROGRAM runs, so a driver PROGRAM installs lies above it) and
; INT 08h, runs PROGRAM through DOS EXEC, then sets mode 3 (AX = 0003h) and loads the ROM
; 8x16 font (AX = 1114h) 8 times each. While it does so its INT 10h handler, under the
; driver, holds every mode set and font load (the driver's own included) with interrupts on
; until a timer tick has come, as a BIOS that enables interrupts would; its INT 08h handler
; then switches to its own stack and calls INT 10h AH = 0Fh. When that call reaches the
; INT 10h handler again on the driver's stack below the interrupted frames, the handler
; makes a second such call from a second stack of its own (a third program doing the same
; from inside the second).
; Each tick handler compares the 256 bytes above the interrupted stack pointer before and
; after its call and puts them back when they changed (so that a driver that overwrote
; them can still be judged). Then it writes NESTVID.BIN, puts INT 08h back and stays
; resident (its INT 10h handler is under the driver's). NESTVID.BIN, little-endian words:
;    0  iterations done (8)              2  times 0040:0049 was not 3 after a call
;    4  tick calls made                  6  of those, ticks inside a held call
;    8  AH = 0Fh answers not mode 3 with 80 columns (both levels)
;   10  ticks whose 256 bytes above the interrupted stack pointer changed
;   12  held-call ticks whose call reached the INT 10h handler on the interrupted stack
;       below the interrupted stack pointer; 14: on that stack, not below it; 16: on our
;       own stack (the driver passed it straight on); 18: on another stack
;   20  second-level calls; 22: of those, passed straight on (reached the handler on their
;       own stack); 24: reached it on another stack
;   26  the driver's segment (installation check AX = 5665h), 0 without one
; Exit code 1 without a program name, 2 when EXEC fails or the file cannot be written.
        BITS 16
        ORG 0x100

%include "cmdline.inc"

ITERATIONS equ 8
WINDOW  equ 256

start:  jmp main

old08:      dd 0
old10:      dd 0
armed:      db 0
busy:       db 0                        ; inside the tick handler's call
in_hold:    db 0                        ; a call is held, waiting for a tick
level2:     db 0                        ; the second-level call is under way
tick_inside: db 0
q_seen:     db 0
tick_mark:  dw 0
int_ss:     dw 0
int_sp:     dw 0
q_ss:       dw 0
q_sp:       dw 0
l2_ss:      dw 0
l2_sp:      dw 0

results:
r_iterations:   dw 0
r_bad_mode:     dw 0
r_ticks:        dw 0
r_inside:       dw 0
r_bad_answer:   dw 0
r_overwritten:  dw 0
r_below:        dw 0
r_not_below:    dw 0
r_passed:       dw 0
r_elsewhere:    dw 0
r_l2:           dw 0
r_l2_passed:    dw 0
r_l2_elsewhere: dw 0
r_segment:      dw 0
RESULTS_SIZE equ $ - results

; INT 10h, under the driver.
video:
        cmp ah, 0x0F
        je .query
        cmp byte [cs:armed], 0
        je .chain
        cmp byte [cs:busy], 0
        jne .chain
        cmp ah, 0x00
        je .hold
        cmp ah, 0x11
        jne .chain
.hold:  push ax
        push ds
        mov ax, [cs:r_ticks]
        mov [cs:tick_mark], ax
        mov byte [cs:in_hold], 1
        xor ax, ax
        mov ds, ax
        mov ax, [0x46C]
        add ax, 4                       ; at most 3 to 4 tick periods
        sti
.wait:  push ax
        mov ax, [cs:r_ticks]
        cmp ax, [cs:tick_mark]
        pop ax
        jne .held
        cmp ax, [0x46C]
        jne .wait
.held:  cli
        mov byte [cs:in_hold], 0
        pop ds
        pop ax
.chain: jmp far [cs:old10]

.query: cmp byte [cs:busy], 0
        je .chain
        cmp byte [cs:tick_inside], 0
        je .chain
        cmp byte [cs:level2], 0
        jne .second
        mov [cs:q_ss], ss
        mov [cs:q_sp], sp
        mov byte [cs:q_seen], 1
        ; Only on the interrupted stack below the interrupted frames (the driver's stack,
        ; inside its call): a second program's call from its own stack.
        push ax
        mov ax, ss
        cmp ax, [cs:int_ss]
        jne .no_second
        mov ax, [cs:q_sp]
        cmp ax, [cs:int_sp]
        jae .no_second
        pop ax
        mov byte [cs:level2], 1
        mov [cs:l2_ss], ss
        mov [cs:l2_sp], sp
        push cs
        pop ss
        mov sp, l2_top
        pusha
        mov ah, 0x0F
        int 0x10
        cmp ax, 0x5003
        je .l2ok
        inc word [cs:r_bad_answer]
.l2ok:  inc word [cs:r_l2]
        popa
        mov ss, [cs:l2_ss]
        mov sp, [cs:l2_sp]
        mov byte [cs:level2], 0
        jmp .chain
.no_second:
        pop ax
        jmp .chain
.second:
        push ax
        mov ax, ss
        cmp ax, [cs:my_segment]
        jne .l2other
        cmp sp, l2_stack
        jb .l2other
        cmp sp, l2_top
        ja .l2other
        inc word [cs:r_l2_passed]
        pop ax
        jmp .chain
.l2other:
        inc word [cs:r_l2_elsewhere]
        pop ax
        jmp .chain

my_segment: dw 0

; INT 08h: the BIOS's tick first (it ends the interrupt), then, while armed, the call.
tick:   pushf
        call far [cs:old08]
        cmp byte [cs:armed], 0
        je .out
        cmp byte [cs:busy], 0
        jne .out
        mov byte [cs:busy], 1
        mov [cs:int_ss], ss
        mov [cs:int_sp], sp
        push cs
        pop ss
        mov sp, tick_top
        pusha
        push ds
        push es
        cld
        mov ds, [cs:int_ss]
        mov si, [cs:int_sp]
        push cs
        pop es
        mov di, window
        mov cx, WINDOW / 2
        rep movsw
        push cs
        pop ds
        mov al, [in_hold]
        mov [tick_inside], al
        mov byte [q_seen], 0
        mov ah, 0x0F
        int 0x10
        cmp ax, 0x5003
        je .answered
        inc word [r_bad_answer]
.answered:
        inc word [r_ticks]
        cmp byte [tick_inside], 0
        je .compare
        inc word [r_inside]
        cmp byte [q_seen], 0
        je .compare
        mov ax, [q_ss]
        cmp ax, [my_segment]
        je .passed
        cmp ax, [int_ss]
        jne .elsewhere
        mov ax, [q_sp]
        cmp ax, [int_sp]
        jae .not_below
        inc word [r_below]
        jmp .compare
.not_below:
        inc word [r_not_below]
        jmp .compare
.passed:
        inc word [r_passed]
        jmp .compare
.elsewhere:
        inc word [r_elsewhere]
.compare:
        mov es, [int_ss]
        mov di, [int_sp]
        mov si, window
        mov cx, WINDOW / 2
        repe cmpsw
        je .same
        inc word [r_overwritten]
        mov di, [int_sp]
        mov si, window
        mov cx, WINDOW / 2
        rep movsw
.same:  pop es
        pop ds
        popa
        mov ss, [cs:int_ss]
        mov sp, [cs:int_sp]
        mov byte [cs:busy], 0
.out:   iret

main:
        KEEP_OWN
        mov [my_segment], cs
        cld
        FIRST_WORD no_name
        mov [name_at], dx
        EXEC_SEGMENTS

        HOOK_VECTOR 0x10, old10, video
        HOOK_VECTOR 0x08, old08, tick

        EXEC_NAMED failed

        mov ax, 0x5665
        xor bx, bx
        int 0x10
        mov [r_segment], bx
        mov byte [armed], 1
        mov cx, ITERATIONS
.loop:  push cx
        mov ax, 0x0003
        int 0x10
        call check_mode
        mov ax, 0x1114
        xor bl, bl
        int 0x10
        call check_mode
        inc word [r_iterations]
        pop cx
        loop .loop
        mov byte [armed], 0

        push ds
        lds dx, [old08]
        mov ax, 0x2508
        int 0x21
        pop ds

        STAY_WITH_RESULTS out_name, failed  ; the INT 10h handler stays under the driver

check_mode:
        push ds
        xor ax, ax
        mov ds, ax
        cmp byte [0x449], 3
        pop ds
        je .ok
        inc word [r_bad_mode]
.ok:    ret

no_name:
        mov ax, 0x4C01
        int 0x21
failed: mov ax, 0x4C02
        int 0x21

out_name:   db "NESTVID.BIN", 0
            EXEC_DATA
tail:       db 0, 13                    ; an empty command tail
window:     times WINDOW db 0
l2_stack:   times 256 db 0
l2_top:
            times 512 db 0
tick_top:
            times 512 db 0
stack_top:
end_of_program:
