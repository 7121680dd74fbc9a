; RESCHK [SSSS]: writes RESCHK.BIN with what tests of installation need (little-endian):
;    0  AX, BX after INT 10h AX=5665h BX=0 (the installation check)
;    4  S: the segment examined, SSSS (hex) if given, else BX of the check
;    6  16 bytes: the memory control block at S-1
;   22  vectors 08h, 09h, 10h, 16h, 1Fh, 43h (offset, segment each)
;   46  70 bytes at S:0016h (the resident state fields)
;  116  BIOS keyboard flags 0040:0017, then 0
;  118  RESCHK's own program prefix (its blocks are free again once it ends)
;  120  the MCB chain with upper memory linked (link state restored afterwards):
;       count word, then per block segment of the MCB, type byte, 0, owner, size
; Exit code 2 when the file cannot be written.
        BITS 16
        ORG 0x100

MAXMCB  equ 200

start:
        cld
        mov si, 0x81
        xor bp, bp                  ; the segment argument
        xor cx, cx                  ; digits seen
.arg:   lodsb
        cmp al, ' '
        je .arg
        cmp al, 13
        je .args
.digit: cmp al, '0'
        jb .args
        cmp al, '9'
        jbe .dec
        and al, 0xDF
        sub al, 'A' - 10
        jmp .add
.dec:   sub al, '0'
.add:   shl bp, 4
        xor ah, ah
        or bp, ax
        inc cx
        lodsb
        cmp al, 13
        jne .digit
.args:
        mov ax, 0x5665
        xor bx, bx
        int 0x10
        mov [out+0], ax
        mov [out+2], bx
        test cx, cx
        jnz .given
        mov bp, bx
.given: mov [out+4], bp

        push ds
        mov ax, bp
        dec ax
        mov ds, ax
        xor si, si
        mov di, out+6
        mov cx, 16
        rep movsb
        pop ds

        push ds
        xor ax, ax
        mov ds, ax
        mov di, out+22
        mov si, 0x08*4
        movsw
        movsw
        mov si, 0x09*4
        movsw
        movsw
        mov si, 0x10*4
        movsw
        movsw
        mov si, 0x16*4
        movsw
        movsw
        mov si, 0x1F*4
        movsw
        movsw
        mov si, 0x43*4
        movsw
        movsw
        pop ds

        push ds
        mov ds, bp
        mov si, 0x16
        mov di, out+46
        mov cx, 70
        rep movsb
        pop ds

        push ds
        mov ax, 0x40
        mov ds, ax
        mov al, [0x17]
        pop ds
        mov [out+116], al
        mov [out+118], cs

        ; MCB chain, upper memory linked
        mov ax, 0x5802
        int 0x21
        jc .nolink
        mov [link], al
        mov ax, 0x5803
        mov bx, 1
        int 0x21
.nolink:
        mov ah, 0x52
        int 0x21
        mov ax, [es:bx-2]
        mov di, out+122
        xor cx, cx
.mcb:   mov es, ax
        mov [di], ax
        mov dl, [es:0]
        mov [di+2], dl
        mov byte [di+3], 0
        mov dx, [es:1]
        mov [di+4], dx
        mov dx, [es:3]
        mov [di+6], dx
        add di, 8
        inc cx
        cmp byte [es:0], 'Z'
        je .mcb_end
        cmp byte [es:0], 'M'
        jne .mcb_end
        cmp cx, MAXMCB
        jae .mcb_end
        add ax, [es:3]
        inc ax
        jmp .mcb
.mcb_end:
        mov [out+120], cx
        cmp byte [link], 0xFF
        je .write
        mov ax, 0x5803
        xor bh, bh
        mov bl, [link]
        int 0x21

.write: push ds
        pop es
        mov ah, 0x3C
        xor cx, cx
        mov dx, fname
        int 0x21
        jc .fail
        mov bx, ax
        mov ah, 0x40
        mov cx, [out+120]
        shl cx, 3
        add cx, 122
        mov dx, out
        int 0x21
        mov ah, 0x3E
        int 0x21
        mov ax, 0x4C00
        int 0x21
.fail:  mov ax, 0x4C02
        int 0x21

fname:  db "RESCHK.BIN", 0
link:   db 0xFF
out:    times 122 + 8 * MAXMCB db 0
