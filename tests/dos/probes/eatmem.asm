; EATMEM XXXX: takes conventional memory away from later programs until XXXX (hex)
; paragraphs of the largest free block are left: allocates the largest block less XXXX + 1
; paragraphs and gives it to itself, so it stays after EATMEM ends. Writes EATMEM.BIN: the
; block's segment and size (words). Exit code 1 for a bad argument or too little memory,
; 2 when the file cannot be written.
        BITS 16
        ORG 0x100

start:
        mov ah, 0x4A                ; our own block down to 4 KB, so the rest is one block
        mov bx, 0x100
        int 0x21
        cld
        mov si, 0x81
        xor bp, bp
.skip:  lodsb
        cmp al, ' '
        je .skip
.digit: cmp al, '0'
        jb .done
        cmp al, '9'
        jbe .dec
        and al, 0xDF
        cmp al, 'A'
        jb .done
        cmp al, 'F'
        ja .done
        sub al, 'A' - 10
        jmp .add
.dec:   sub al, '0'
.add:   shl bp, 4
        xor ah, ah
        or bp, ax
        lodsb
        jmp .digit
.done:
        mov ah, 0x48
        mov bx, 0xFFFF
        int 0x21                    ; fails: BX = the largest block
        sub bx, bp
        jbe bad
        dec bx                      ; one paragraph for the MCB that splits the block
        jz bad
        mov [blksize], bx
        mov ah, 0x48
        int 0x21
        jc bad
        mov [blkseg], ax
        dec ax
        mov es, ax
        inc ax
        mov [es:1], ax              ; owns itself

        mov ah, 0x3C
        xor cx, cx
        mov dx, fname
        int 0x21
        jc .fail
        mov bx, ax
        mov ah, 0x40
        mov cx, 4
        mov dx, blkseg
        int 0x21
        mov ah, 0x3E
        int 0x21
        mov ax, 0x4C00
        int 0x21
.fail:  mov ax, 0x4C02
        int 0x21
bad:    mov ax, 0x4C01
        int 0x21

fname:  db "EATMEM.BIN", 0
blkseg: dw 0
blksize: dw 0
