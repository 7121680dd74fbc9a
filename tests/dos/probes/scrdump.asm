; SCRDUMP NAME: writes the text screen (4000 bytes at B800:0000) and the BIOS data
; area (256 bytes at 0040:0000) to file NAME. Prints nothing and leaves the cursor
; alone, so the dump shows the screen exactly as the previous program left it.
; Exit code 0 on success, 1 without a name, 2 when the file cannot be written.
        BITS 16
        ORG 0x100

start:
        cld
        mov si, 0x81                ; command tail
.skip:  lodsb
        cmp al, ' '
        je .skip
        cmp al, 9
        je .skip
        cmp al, 13
        je no_name
        lea dx, [si-1]              ; name starts here
.scan:  lodsb
        cmp al, ' '
        ja .scan
        mov byte [si-1], 0          ; NUL-terminate at the first blank or CR

        mov ah, 0x3C                ; create/truncate, normal attributes
        xor cx, cx
        int 0x21
        jc fail
        mov bx, ax

        push ds
        mov ax, 0xB800
        mov ds, ax
        xor dx, dx
        mov cx, 4000
        mov ah, 0x40
        int 0x21
        pop ds
        jc fail_close
        cmp ax, 4000
        jne fail_close

        push ds
        mov ax, 0x0040
        mov ds, ax
        xor dx, dx
        mov cx, 256
        mov ah, 0x40
        int 0x21
        pop ds
        jc fail_close
        cmp ax, 256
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
