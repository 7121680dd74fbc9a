; HOLDTTY PROGRAM: a video BIOS that enables interrupts inside a program's teletype call,
; under a driver whose keyboard interrupt then comes in the middle of that call.
; It hooks INT 10h (before PROGRAM runs, so a driver PROGRAM installs lies above it), runs
; PROGRAM through DOS EXEC, writes HREADY.TXT and prints PRINTED characters through INT 10h
; AH = 0Eh. Its INT 10h handler, under the driver, holds the first of those calls with
; interrupts on until the keyboard flags (0040:0017) have shown a Shift key go down and
; both up again, and SETTLE timer ticks more have come (MOST_TICKS, 2 minutes, at most).
; Every other INT 10h entry that reaches the handler while a character is printed comes
; from the driver: it is counted as inside the hold, after the hold (before the held call
; has come back to the program) or in a later call. Then it writes HOLDTTY.BIN and stays
; resident (its INT 10h handler is under the driver's). HOLDTTY.BIN, little-endian words:
;    0  the driver's segment (installation check AX = 5665h), 0 without one
;    2  characters printed (PRINTED)      4  1: the hold ended after the Shift key came
;    6  entries inside the hold           8  entries after the hold
;   10  entries in the later calls
;   12  AX, BX of the first 8 entries inside the hold (32 bytes)
;   44  AX, BX of the first 8 entries after the hold (32 bytes)
; Exit code 1 without a program name, 2 when EXEC fails or a file cannot be written.
        BITS 16
        ORG 0x100

%include "cmdline.inc"

PRINTED equ 8
SETTLE  equ 3
SHIFTS  equ 3                           ; Right and Left Shift in 0040:0017
MOST_TICKS equ 2184                     ; 2 minutes of timer ticks
KEPT    equ 8                           ; entries whose AX and BX are kept

start:  jmp main

old10:      dd 0
printing:   db 0                        ; a character's call is under way
own_seen:   db 0                        ; ... and has reached the handler
in_hold:    db 0
after_hold: db 0                        ; the held call has not come back yet
held_once:  db 0

results:
r_segment:  dw 0
r_printed:  dw 0
r_hot_key:  dw 0
r_inside:   dw 0
r_after:    dw 0
r_later:    dw 0
r_inside_calls: times KEPT dw 0, 0
r_after_calls:  times KEPT dw 0, 0
RESULTS_SIZE equ $ - results

; INT 10h, under the driver.
video:
        cmp byte [cs:printing], 0
        je .chain
        cmp byte [cs:own_seen], 0
        je .own
        cmp byte [cs:in_hold], 0
        jne .inside
        cmp byte [cs:after_hold], 0
        jne .after
        inc word [cs:r_later]
.chain: jmp far [cs:old10]

.inside:
        push si
        push di
        mov di, r_inside
        mov si, r_inside_calls
        jmp short .record
.after: push si
        push di
        mov di, r_after
        mov si, r_after_calls
; DI: the count, SI: the table of the first KEPT entries' AX and BX.
.record:
        inc word [cs:di]
        mov di, [cs:di]
        cmp di, KEPT
        ja .kept
        shl di, 2
        add di, si
        mov [cs:di - 4], ax
        mov [cs:di - 2], bx
.kept:  pop di
        pop si
        jmp short .chain

; The program's own call: the first one is held with interrupts on.
.own:   mov byte [cs:own_seen], 1
        cmp byte [cs:held_once], 0
        jne .chain
        mov byte [cs:held_once], 1
        push bx
        push cx
        push ds
        xor bx, bx
        mov ds, bx
        mov bx, [0x46C]
        mov cx, MOST_TICKS
        mov byte [cs:in_hold], 1
        sti
.down:  call count_tick
        jcxz .held
        test byte [0x417], SHIFTS
        jz .down
.up:    call count_tick
        jcxz .held
        test byte [0x417], SHIFTS
        jnz .up
        mov word [cs:r_hot_key], 1
        mov cx, SETTLE
.settle:
        call count_tick
        test cx, cx
        jnz .settle
.held:  cli
        mov byte [cs:in_hold], 0
        mov byte [cs:after_hold], 1
        pop ds
        pop cx
        pop bx
        jmp .chain

; BX = the tick count (0040:006C, DS = 0) seen last; CX goes down by one when it has moved
; on (counting the ticks, not comparing with a sum, keeps midnight's wrap out of the way).
count_tick:
        cmp bx, [0x46C]
        je .same
        mov bx, [0x46C]
        dec cx
.same:  ret

main:
        KEEP_OWN
        cld
        FIRST_WORD no_name
        mov [name_at], dx
        EXEC_SEGMENTS

        HOOK_VECTOR 0x10, old10, video

        EXEC_NAMED failed

        mov ax, 0x5665
        xor bx, bx
        int 0x10
        mov [r_segment], bx

        mov ah, 0x3C                    ; HREADY.TXT, empty
        xor cx, cx
        mov dx, ready_name
        int 0x21
        jc failed
        mov bx, ax
        mov ah, 0x3E
        int 0x21

        mov cx, PRINTED
.print: mov byte [own_seen], 0
        mov byte [printing], 1
        mov ax, 0x0E2A                  ; "*"
        xor bx, bx
        int 0x10
        mov byte [printing], 0
        mov byte [after_hold], 0
        inc word [r_printed]
        loop .print

        STAY_WITH_RESULTS out_name, failed  ; the INT 10h handler stays under the driver

no_name:
        mov ax, 0x4C01
        int 0x21
failed: mov ax, 0x4C02
        int 0x21

ready_name: db "HREADY.TXT", 0
out_name:   db "HOLDTTY.BIN", 0
            EXEC_DATA
tail:       db 0, 13                    ; an empty command tail
            times 512 db 0
stack_top:
end_of_program:
