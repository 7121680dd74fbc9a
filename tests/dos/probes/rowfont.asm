; ROWFONT 8|14: loads the ROM 8x8 (43/50 rows) or 8x14 font into block 0, as a user with a
; dense text screen would have it before running another program. Prints nothing.
        BITS 16
        ORG 0x100

start:
        mov si, 0x81
.skip:  lodsb
        cmp al, ' '
        je .skip
        mov dx, 0x1112              ; ROM 8x8 font, recomputes the rows
        cmp al, '1'
        jne .load
        mov dx, 0x1111              ; "14": ROM 8x14 font
.load:  mov ax, dx
        xor bl, bl
        int 0x10
        mov ax, 0x4C00
        int 0x21
