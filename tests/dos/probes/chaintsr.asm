; CHAINTSR [I] [R]: a resident program that hooks interrupts 08h, 09h, 10h and 16h in front
; of whatever handles them and passes every call on, for tests of chain tracing.
;   (no argument)  installs a copy; each handler passes on with JMP FAR through its stored
;                  pointer to the previous handler
;   I              installs a copy whose handlers pass on with PUSHF / CALL FAR and return
;                  with IRET (an IRET the trace must see through)
;   F              installs a copy whose handlers pass on by pushing the stored pointer and
;                  RETF: a hop no decoder can trace back to a pointer
;   A              installs a copy that answers AH = A1h itself with IRET (a chain that never
;                  leaves writable memory) and passes everything else on with JMP FAR
;   R              report: writes CHAINTSR.BIN, the vectors of 08h, 09h, 10h and 16h as
;                  they are now (4 x offset, segment), then one 48-byte record per resident
;                  copy, the most recently installed first; installs nothing
; Copies find each other through interrupt 61h, which points at the newest copy's record; each
; record holds the previous 61h vector. Record layout (little-endian):
;    0  'CT'
;    2  segment of the copy
;    4  4 x 8 bytes, for 08h, 09h, 10h, 16h in that order:
;         +0 calls, +2 traced calls (AH = A1h, DS = ES = 0 and the trap flag set on entry),
;         +4 the stored pointer to the previous handler (offset, segment)
;   36  INT 10h calls with AH = 00h (mode sets)
;   38  segment:offset of the stored pointers' block (where the 08h pointer lies), for tests
;       that look for it as a pointer location: offset word, then segment word
;   42  previous INT 61h vector (offset, segment)
;   46  pass-on style: 0 JMP FAR, 1 PUSHF/CALL FAR/IRET, 2 PUSH/RETF, 3 A1h answered here
        BITS 16
        ORG 0x100

REC     equ 48

start:  jmp setup

rec:
r_sig:  db 'CT'
r_seg:  dw 0
vec08:  dw 0, 0
prev08: dw 0, 0
vec09:  dw 0, 0
prev09: dw 0, 0
vec10:  dw 0, 0
prev10: dw 0, 0
vec16:  dw 0, 0
prev16: dw 0, 0
modes:  dw 0
ptrs:   dw prev08, 0
prev61: dw 0, 0
style:  dw 0

; A handler: counts the call in its 8-byte entry, then passes it on in the copy's style.
; The IRET style returns the caller's flags, so INT 16h AH=01h answers "no key" through it.
%macro HANDLER 2                ; name, entry
%1:
        push bx
        mov bx, %2
        call count
        pop bx
        cmp word [cs:style], 3
        jne %%passes
        cmp ah, 0xA1
        jne %%jmp_style
        iret
%%passes:
        cmp word [cs:style], 1
        jb %%jmp_style
        ja %%retf_style
        pushf
        call far [cs:%2+4]
        iret
%%retf_style:
        push word [cs:%2+6]
        push word [cs:%2+4]
        retf
%%jmp_style:
        jmp far [cs:%2+4]
%endmacro

; BX = entry. The trap flag is read from the flags as they are in the handler: set only
; while a trace single-steps it (INT clears it).
count:
        inc word [cs:bx]
        cmp ah, 0xA1
        jne .done
        push ax
        pushf
        pop ax
        test ah, 0x01
        pop ax
        jz .done
        push ax
        mov ax, ds
        test ax, ax
        jnz .notr
        mov ax, es
        test ax, ax
        jnz .notr
        inc word [cs:bx+2]
.notr:  pop ax
.done:  ret

HANDLER h08, vec08
HANDLER h09, vec09
HANDLER h16, vec16

h10:
        cmp ah, 0
        jne .go
        inc word [cs:modes]
.go:    push bx
        mov bx, vec10
        call count
        pop bx
        cmp word [cs:style], 3
        jne .passes
        cmp ah, 0xA1
        jne .jmp_style
        iret
.passes:
        cmp word [cs:style], 1
        jb .jmp_style
        ja .retf_style
        pushf
        call far [cs:prev10]
        iret
.retf_style:
        push word [cs:prev10+2]
        push word [cs:prev10]
        retf
.jmp_style:
        jmp far [cs:prev10]

resident_end:

; ---------------------------------------------------------------------------------------
setup:
        cld
        mov si, 0x81
.arg:   lodsb
        cmp al, ' '
        je .arg
        cmp al, 13
        je install
        and al, 0xDF
        cmp al, 'R'
        je report
        cmp al, 'A'
        jne .opt_f
        mov word [style], 3
        jmp .arg
.opt_f: cmp al, 'F'
        jne .opt_i
        mov word [style], 2
        jmp .arg
.opt_i: cmp al, 'I'
        jne .arg
        mov word [style], 1
        jmp .arg

install:
        mov [r_seg], cs
        mov [ptrs+2], cs
        mov ax, 0x3561
        int 0x21
        mov [prev61], bx
        mov [prev61+2], es
        mov al, 0x08
        mov di, prev08
        mov dx, h08
        call hook
        mov al, 0x09
        mov di, prev09
        mov dx, h09
        call hook
        mov al, 0x10
        mov di, prev10
        mov dx, h10
        call hook
        mov al, 0x16
        mov di, prev16
        mov dx, h16
        call hook
        mov ax, 0x2561
        mov dx, rec
        int 0x21
        mov ah, 0x49                ; the environment is not needed
        mov es, [0x2C]
        int 0x21
        mov dx, (resident_end - start + 0x100 + 15) / 16
        mov ax, 0x3100
        int 0x21

; AL = vector, DI = its stored pointer, DX = handler
hook:
        push ax
        mov ah, 0x35
        int 0x21
        mov [di], bx
        mov [di+2], es
        pop ax
        mov ah, 0x25
        int 0x21
        ret

report:
        mov ah, 0x3C
        xor cx, cx
        mov dx, fname
        int 0x21
        jc .fail
        mov bx, ax
        push ds
        xor ax, ax
        mov ds, ax
        mov dx, 0x08 * 4
        mov ah, 0x40
        mov cx, 4
        int 0x21
        mov dx, 0x09 * 4
        mov ah, 0x40
        int 0x21
        mov dx, 0x10 * 4
        mov ah, 0x40
        int 0x21
        mov dx, 0x16 * 4
        mov ah, 0x40
        int 0x21
        pop ds
        mov ax, 0x3561
        push bx
        int 0x21
        mov dx, bx
        pop bx
        push es
        pop ds
.next:  mov si, dx
        cmp word [si], 'CT'
        jne .close
        mov ah, 0x40
        mov cx, REC
        int 0x21
        mov si, dx
        mov ax, [si+44]
        mov dx, [si+42]
        mov ds, ax
        jmp .next
.close: mov ah, 0x3E
        int 0x21
        mov ax, 0x4C00
        int 0x21
.fail:  mov ax, 0x4C02
        int 0x21

fname:  db "CHAINTSR.BIN", 0
