; SYSPROBE: writes SYSPROBE.BIN, six little-endian words describing the machine:
;   0: AX after int 10h AX=1A00h (AL = 1Ah when display combination codes exist)
;   1: BX after int 10h AX=1A00h (BL = active display code)
;   2: carry flag (0/1) after int 21h AX=5803h BX=1 (link upper memory)
;   3: carry flag after int 21h AH=48h BX=1 with allocation strategy 80h
;   4: AX after that allocation (the segment, or the DOS error code)
;   5: conventional memory size in KB from int 12h
; The block is freed and strategy and link state are set back to 0 afterwards.
        BITS 16
        ORG 0x100

start:
        mov ah, 0x4A                ; shrink our block to 64 KB so int 21h 48h has room
        mov bx, 0x1000
        int 0x21

        mov ax, 0x1A00
        xor bx, bx
        int 0x10
        mov [res+0], ax
        mov [res+2], bx

        mov ax, 0x5803
        mov bx, 1
        int 0x21
        sbb ax, ax
        neg ax
        mov [res+4], ax

        mov ax, 0x5801
        mov bx, 0x80
        int 0x21
        mov ah, 0x48
        mov bx, 1
        int 0x21
        mov [res+8], ax
        sbb dx, dx
        neg dx
        mov [res+6], dx
        jc .nofree
        mov es, ax
        mov ah, 0x49
        int 0x21
.nofree:
        mov ax, 0x5801
        xor bx, bx
        int 0x21
        mov ax, 0x5803
        xor bx, bx
        int 0x21

        int 0x12
        mov [res+10], ax

        mov ah, 0x3C
        xor cx, cx
        mov dx, fname
        int 0x21
        jc .fail
        mov bx, ax
        mov ah, 0x40
        mov cx, 12
        mov dx, res
        int 0x21
        mov ah, 0x3E
        int 0x21
        mov ax, 0x4C00
        int 0x21
.fail:  mov ax, 0x4C01
        int 0x21

fname:  db "SYSPROBE.BIN", 0
res:    times 6 dw 0
