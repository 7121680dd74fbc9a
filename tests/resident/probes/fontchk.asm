; FONTCHK NAME: writes file NAME with what a test needs to judge the driver's font:
;   0     8192 bytes: character generator block 0 (plane 2, 32 bytes per character)
;   8192  INT 43h vector (4), INT 1Fh vector (4), BX of the installation check (2),
;         character height 0040:0085 (1), video mode 0040:0049 (1), 4 bytes 0
;   8208  8192 bytes from the resident segment's offset 0 (zeros without a driver)
;   16400 4096 bytes at the INT 43h vector, 1024 bytes at the INT 1Fh vector
; Exit code 1 without a name, 2 when the file cannot be written.
        BITS 16
        ORG 0x100

%include "cmdline.inc"

start:
        cld
        FIRST_WORD no_name
        mov [name], dx

        ; Plane 2 readable at A000h.
        cli
        mov dx, 0x3C4
        mov ax, 0x0402              ; map mask: plane 2
        out dx, ax
        mov ax, 0x0704              ; memory mode: sequential, extended
        out dx, ax
        mov dx, 0x3CE
        mov ax, 0x0005              ; mode 0
        out dx, ax
        mov ax, 0x0406              ; miscellaneous: A000h, 64 KB, no chain
        out dx, ax
        mov ax, 0x0204              ; read map 2
        out dx, ax
        push ds
        mov ax, 0xA000
        mov ds, ax
        xor si, si
        mov di, plane
        mov cx, 8192 / 2
        rep movsw
        pop ds
        mov dx, 0x3C4
        mov ax, 0x0302
        out dx, ax
        mov ax, 0x0304
        out dx, ax
        mov dx, 0x3CE
        mov ax, 0x1005
        out dx, ax
        mov ax, 0x0E06
        out dx, ax
        mov ax, 0x0004
        out dx, ax
        sti

        xor ax, ax
        mov es, ax
        mov eax, [es:0x43 * 4]
        mov [info + 0], eax
        mov eax, [es:0x1F * 4]
        mov [info + 4], eax
        mov ax, 0x0040
        mov es, ax
        mov al, [es:0x85]
        mov [info + 10], al
        mov al, [es:0x49]
        mov [info + 11], al
        mov ax, 0x5665
        xor bx, bx
        int 0x10
        mov [info + 8], bx

        push ds
        pop es
        mov di, block
        mov cx, 8192 / 2
        xor ax, ax
        test bx, bx
        jz .noblock
        push ds
        mov ds, bx
        xor si, si
        rep movsw
        pop ds
        jmp short .write
.noblock:
        rep stosw
.write:
        push ds
        lds si, [info + 0]
        mov di, glyphs43
        mov cx, 4096 / 2
        rep movsw
        pop ds
        push ds
        lds si, [info + 4]
        mov cx, 1024 / 2
        rep movsw
        pop ds
        mov dx, [name]
        mov ah, 0x3C
        xor cx, cx
        int 0x21
        jc fail
        mov bx, ax
        mov dx, plane
        mov cx, END - plane
        mov ah, 0x40
        int 0x21
        jc fail_close
        cmp ax, END - plane
        jne fail_close
        mov ah, 0x3E
        int 0x21
        mov ax, 0x4C00
        int 0x21
fail_close:
        mov ah, 0x3E
        int 0x21
fail:   mov ax, 0x4C02
        int 0x21
no_name:
        mov ax, 0x4C01
        int 0x21

name:   dw 0
        align 16
plane:  times 8192 db 0
info:   times 16 db 0
block:  times 8192 db 0
glyphs43: times 4096 db 0
glyphs1f: times 1024 db 0
END:
