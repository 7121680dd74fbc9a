; BORDER NAME: writes file NAME with one byte, the border (overscan) colour as the video
; BIOS reads it back (INT 10h AX=1008h, BH). Exit code 1 without a name, 2 when the file
; cannot be written.
        BITS 16
        ORG 0x100

%include "cmdline.inc"

start:
        cld
        FIRST_WORD no_name
        push dx
        mov ax, 0x1008
        xor bx, bx
        int 0x10
        mov [colour], bh
        pop dx
        mov ah, 0x3C
        xor cx, cx
        int 0x21
        jc fail
        mov bx, ax
        mov dx, colour
        mov cx, 1
        mov ah, 0x40
        int 0x21
        jc fail
        mov ah, 0x3E
        int 0x21
        mov ax, 0x4C00
        int 0x21
fail:   mov ax, 0x4C02
        int 0x21
no_name:
        mov ax, 0x4C01
        int 0x21

colour: db 0
