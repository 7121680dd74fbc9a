; OWNFONT: loads a font of its own into block 0 with INT 10h AX=1110h (16 lines, 256
; characters), as a program with its own character set does. Glyph c, row r is
; (c XOR (r * 11h)) XOR 0A5h, so no glyph matches a code page font.
        BITS 16
        ORG 0x100

start:
        cld
        mov di, glyphs
        xor cx, cx                  ; character
.char:  xor bx, bx                  ; row
.row:   mov al, bl
        mov ah, 0x11
        mul ah
        xor al, cl
        xor al, 0xA5
        stosb
        inc bx
        cmp bx, 16
        jb .row
        inc cx
        cmp cx, 256
        jb .char

        mov ax, 0x1110
        mov bx, 0x1000              ; 16 bytes per character, block 0
        mov cx, 256
        xor dx, dx
        push ds
        pop es
        mov bp, glyphs
        int 0x10
        mov ax, 0x4C00
        int 0x21

glyphs:
