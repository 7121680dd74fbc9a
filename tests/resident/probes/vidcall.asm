; VIDCALL AX [BX]: one INT 10h call with AX and BX given in hex (BX 0 when left out), as a
; program makes it. Prints nothing.
        BITS 16
        ORG 0x100

start:
        cld
        mov si, 0x81
        call hex
        push ax
        call hex
        mov bx, ax
        pop ax
        int 0x10
        mov ax, 0x4C00
        int 0x21

; Reads a hex number at SI after blanks; 0 when there is none.
hex:
        xor dx, dx
.skip:  lodsb
        cmp al, ' '
        je .skip
.digit: cmp al, '0'
        jb .done
        cmp al, '9'
        jbe .dec
        or al, 0x20
        cmp al, 'a'
        jb .done
        cmp al, 'f'
        ja .done
        sub al, 'a' - 10 - '0'
.dec:   sub al, '0'
        shl dx, 4
        or dl, al
        lodsb
        jmp .digit
.done:  dec si
        mov ax, dx
        ret
