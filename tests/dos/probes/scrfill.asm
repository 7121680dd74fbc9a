; SCRFILL [1]: paints a fixed pattern with BIOS video calls, for checking screen dumps.
;   rows 4-7, columns 8-71: character i = 0..255 in order, attribute (7*i + 13h) & FFh
;   row 24, all 80 columns: character 86h (Cyrillic Zhe in code page 866), attribute 1Eh
;   cursor of page 0 at column 37, row 12; cursor of page 1 at column 5, row 20
; With the argument 1 it also makes page 1 the active page. Prints nothing else.
        BITS 16
        ORG 0x100

start:
        xor si, si                  ; si = character index 0..255
.cell:  mov ax, si
        mov cl, 6
        shr ax, cl
        add al, 4
        mov dh, al                  ; row = 4 + i/64
        mov ax, si
        and al, 63
        add al, 8
        mov dl, al                  ; column = 8 + i%64
        mov ah, 0x02
        xor bh, bh
        int 0x10
        mov ax, si
        mov bl, 7
        mul bl
        add al, 0x13
        mov bl, al                  ; attribute
        mov ax, si
        mov ah, 0x09                ; write character and attribute, no cursor move
        xor bh, bh
        mov cx, 1
        int 0x10
        inc si
        cmp si, 256
        jb .cell

        mov ah, 0x02
        xor bh, bh
        mov dx, 0x1800              ; row 24, column 0
        int 0x10
        mov ax, 0x0986
        mov bx, 0x001E
        mov cx, 80
        int 0x10

        mov ah, 0x02
        mov bh, 1
        mov dx, 0x1405              ; page 1: row 20, column 5
        int 0x10
        mov ah, 0x02
        xor bh, bh
        mov dx, 0x0C25              ; page 0: row 12, column 37
        int 0x10

        mov si, 0x81
.arg:   lodsb
        cmp al, ' '
        je .arg
        cmp al, '1'
        jne .done
        mov ax, 0x0501              ; select page 1
        int 0x10
.done:  mov ax, 0x4C00
        int 0x21
