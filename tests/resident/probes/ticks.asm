; TICKS PROGRAM [ARGUMENTS]: runs PROGRAM (a file name with its extension) with the
; arguments through DOS EXEC and writes TICKS.BIN: the BIOS timer ticks (0040:006C) that
; passed from the start of the program to its return, as a little-endian word. The run
; starts right after a tick, so N ticks mean N to N+1 tick periods (55 ms each). Exit
; code 1 without a program name, 2 when EXEC fails or the file cannot be written.
        BITS 16
        ORG 0x100

%include "cmdline.inc"

start:
        KEEP_OWN
        cld
        FIRST_WORD no_name
        mov [name_at], dx
        mov di, tail + 1
        xor cx, cx
        cmp al, 13
        je .copied
        mov al, ' '                     ; the tail starts with a blank
.copy:  stosb
        inc cx
        lodsb
        cmp al, 13
        jne .copy
.copied:
        mov byte [di], 13
        mov [tail], cl
        EXEC_SEGMENTS

        push ds
        xor ax, ax
        mov ds, ax
        mov bx, [0x46C]
.edge:  sti
        mov ax, [0x46C]
        cmp ax, bx
        je .edge
        pop ds
        mov [ticks], ax

        EXEC_NAMED failed

        push ds
        xor ax, ax
        mov ds, ax
        mov ax, [0x46C]
        pop ds
        sub [ticks], ax
        neg word [ticks]

        mov ah, 0x3C
        xor cx, cx
        mov dx, out_name
        int 0x21
        jc failed
        mov bx, ax
        mov ah, 0x40
        mov cx, 2
        mov dx, ticks
        int 0x21
        mov ah, 0x3E
        int 0x21
        mov ax, 0x4C00
        int 0x21
no_name:
        mov ax, 0x4C01
        int 0x21
failed: mov ax, 0x4C02
        int 0x21

out_name:   db "TICKS.BIN", 0
            EXEC_DATA
ticks:      dw 0
tail:       times 130 db 0
            times 256 db 0
stack_top:
end_of_program:
