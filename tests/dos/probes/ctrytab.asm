; CTRYTAB NAME [W]: writes file NAME with DOS's country tables 2, 4 and 6 as INT 21h AH=65h
; reports them: for each ID in that order 264 bytes: the carry flag (0/1), the 5-byte reply
; (ID, offset, segment), then 258 bytes at the reported table (its length word and 256 bytes,
; whatever the length says; zeros when the call failed).
; With W it then overwrites the data of every table whose length word is 80h or 100h with
; 5Ah bytes (to see a later installation write them again).
; Exit code 1 without a name, 2 when the file cannot be written.
        BITS 16
        ORG 0x100

start:
        cld
        mov si, 0x81
.skip:  lodsb
        cmp al, ' '
        je .skip
        cmp al, 13
        je .noname
        lea dx, [si-1]
.scan:  lodsb
        cmp al, ' '
        ja .scan
        mov byte [si-1], 0
        mov [name], dx
        cmp al, 13                  ; the name ended the line
        je .optend
.opt:   lodsb
        cmp al, 13
        je .optend
        and al, 0xDF
        cmp al, 'W'
        jne .opt
        mov byte [wipe], 1
.optend:

        mov di, out
        mov al, 2
        call table
        mov al, 4
        call table
        mov al, 6
        call table

        mov ah, 0x3C
        xor cx, cx
        mov dx, [name]
        int 0x21
        jc .fail
        mov bx, ax
        mov ah, 0x40
        mov cx, 3 * 264
        mov dx, out
        int 0x21
        mov ah, 0x3E
        int 0x21
        cmp byte [wipe], 0
        je .end
        mov di, out
        mov cx, 3
.wipe:  push cx
        cmp byte [di], 0
        jne .next
        mov cx, [di+6]
        cmp cx, 0x80
        je .fill
        cmp cx, 0x100
        jne .next
.fill:  push di
        mov ax, [di+4]
        mov es, ax
        mov di, [di+2]
        add di, 2
        mov al, 0x5A
        rep stosb
        pop di
.next:  add di, 264
        pop cx
        loop .wipe
.end:   mov ax, 0x4C00
        int 0x21
.noname:
        mov ax, 0x4C01
        int 0x21
.fail:  mov ax, 0x4C02
        int 0x21

; AL = information ID, DI = its 264-byte record
table:
        push di
        mov ah, 0x65
        mov bx, 0xFFFF
        mov dx, 0xFFFF
        mov cx, 5
        inc di
        push ds
        pop es
        int 0x21
        pop di
        mov byte [di], 1
        jc .done
        mov byte [di], 0
        push ds
        mov si, [di+2]
        mov ax, [di+4]
        mov ds, ax
        add di, 6
        mov cx, 258
        rep movsb
        pop ds
        sub di, 6 + 258
.done:  add di, 264
        ret

name:   dw 0
wipe:   db 0
out:    times 3 * 264 db 0
