; HOLES: leaves two free holes in conventional memory for placement tests. It shrinks its own
; block to 64 KB, allocates spacer K1 (40h paragraphs), hole H1 (800h), spacer K2, hole H2
; (800h) and spacer K3, gives the spacers to themselves (so they stay after it ends), frees
; the holes and writes HOLES.BIN: the data segments of H1, H2, K1, K2, K3 (words).
; Exit code 2 when an allocation fails or the file cannot be written.
        BITS 16
        ORG 0x100

start:
        mov ah, 0x4A
        mov bx, 0x1000
        int 0x21
        mov di, segs
        mov bx, 0x40                ; K1
        call alloc
        mov [segs+4], ax
        mov bx, 0x800               ; H1
        call alloc
        mov [segs+0], ax
        mov bx, 0x40                ; K2
        call alloc
        mov [segs+6], ax
        mov bx, 0x800               ; H2
        call alloc
        mov [segs+2], ax
        mov bx, 0x40                ; K3
        call alloc
        mov [segs+8], ax

        mov si, segs+4              ; the spacers own themselves
        mov cx, 3
.own:   lodsw
        push ax
        dec ax
        mov es, ax
        pop ax
        mov [es:1], ax
        loop .own
        mov es, [segs+0]
        mov ah, 0x49
        int 0x21
        mov es, [segs+2]
        mov ah, 0x49
        int 0x21

        mov ah, 0x3C
        xor cx, cx
        mov dx, fname
        int 0x21
        jc fail
        mov bx, ax
        mov ah, 0x40
        mov cx, 10
        mov dx, segs
        int 0x21
        mov ah, 0x3E
        int 0x21
        mov ax, 0x4C00
        int 0x21

alloc:  mov ah, 0x48
        int 0x21
        jc fail
        ret
fail:   mov ax, 0x4C02
        int 0x21

fname:  db "HOLES.BIN", 0
segs:   times 5 dw 0
