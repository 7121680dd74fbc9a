; VGADUMP NAME: writes file NAME with the video state (registers, DAC and the two
; character maps in use, laid out as vgastate.inc says), so a screen dump can be drawn as
; the adapter shows it. Prints nothing. Exit code 1 without a name, 2 when the file
; cannot be written.
        BITS 16
        ORG 0x100

start:
        cld
        mov si, 0x81
.skip:  lodsb
        cmp al, ' '
        je .skip
        cmp al, 9
        je .skip
        cmp al, 13
        je no_name
        lea dx, [si-1]
.scan:  lodsb
        cmp al, ' '
        ja .scan
        mov byte [si-1], 0

        push dx
        mov ax, cs
        add ax, (record - start + 0x100 + 15) / 16
        mov es, ax
        call vga_capture
        pop dx

        mov ah, 0x3C
        xor cx, cx
        int 0x21
        jc fail
        mov bx, ax
        push ds
        push es
        pop ds
        xor dx, dx
        mov cx, VGA_BYTES
        mov ah, 0x40
        int 0x21
        pop ds
        jc fail_close
        cmp ax, VGA_BYTES
        jne fail_close
        mov ah, 0x3E
        int 0x21
        jc fail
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

%include "vgastate.inc"

        align 16
record:
