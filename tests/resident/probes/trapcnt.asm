; TRAPCNT N [START END]: counts the resident driver's instructions per keyboard interrupt
; by single-stepping it, while reading N keys.
;   TRAPCNT.BIN  one 9-byte record per keyboard interrupt: the byte in port 60h when it
;                arrived, the number of instructions executed in the driver's segment,
;                and how many of them had their offset in START to END - 1 (hex; a
;                function of the driver), both 32 bits, little-endian; written at the end
;   KEYS.BIN     the N key codes from int 16h AH=00h, as KEYREC writes them
;   KREADY.TXT   written once the hooks are in place, just before the first key is read
;   KDONE.TXT    written last
; The driver is found by the installation check. The probe hooks int 01h and, in front of
; every other handler, int 09h: its handler notes the port byte and calls the previous
; handler with the trap flag set, so every instruction down the chain traps; a trap
; whose CS is the driver's segment is counted. The driver's own calls (BIOS, its own
; hook for the LED refresh) inherit the trap flag; interrupts taken meanwhile clear it,
; so the timer and nested keyboard interrupts are not counted in a record. After the
; last key it waits 5 timer ticks so the releases are counted too, then unhooks.
; Exit code 1 for a bad argument, 2 when a file cannot be written, 3 without a driver.
        BITS 16
        ORG 0x100

RECMAX  equ 2000

start:
        cld
        mov si, 0x81
.arg:   lodsb
        cmp al, ' '
        je .arg
        cmp al, 13
        je .args_done
        cmp al, '0'
        jb bad_args
        cmp al, '9'
        ja bad_args
        sub al, '0'
        cbw
        xchg ax, [limit]
        mov cx, 10
        mul cx
        add [limit], ax
        cmp byte [si], ' '
        ja .arg
        call hex                        ; the optional range
        jc .args_done
        mov [range_lo], ax
        call hex
        jc bad_args
        mov [range_hi], ax
.args_done:
        cmp word [limit], 0
        je bad_args

        mov ax, 0x5665                  ; installation check: BX = the driver's segment
        xor bx, bx
        int 0x10
        or bx, bx
        jz no_driver
        mov [drvseg], bx

        mov dx, keys_name
        call create_empty
        jc fail
        mov ax, 0x3501
        int 0x21
        mov [old1], bx
        mov [old1+2], es
        mov ax, 0x3509
        int 0x21
        mov [old9], bx
        mov [old9+2], es
        mov ax, 0x2501
        mov dx, int1
        int 0x21
        mov ax, 0x2509
        mov dx, int9
        int 0x21
        mov dx, ready_name
        call create_empty
        jc fail_unhook

.key:   xor ah, ah
        int 0x16
        mov [keybuf], ax
        mov dx, keys_name
        mov si, keybuf
        mov cx, 2
        call append
        inc word [count_keys]
        mov ax, [count_keys]
        cmp ax, [limit]
        jb .key

        push ds
        xor ax, ax
        mov ds, ax
        mov bx, [0x46C]
.settle:
        sti
        hlt
        mov ax, [0x46C]
        sub ax, bx
        cmp ax, 5
        jb .settle
        pop ds
        call unhook

        mov ah, 0x3C
        xor cx, cx
        mov dx, out_name
        int 0x21
        jc fail
        mov bx, ax
        mov ah, 0x40
        mov cx, [rec_len]
        mov dx, recs
        int 0x21
        mov ah, 0x3E
        int 0x21
        mov dx, done_name
        call create_empty
        mov ax, 0x4C00
        int 0x21

fail_unhook:
        call unhook
fail:   mov ax, 0x4C02
        int 0x21
bad_args:
        mov ax, 0x4C01
        int 0x21
no_driver:
        mov ax, 0x4C03
        int 0x21

; int 09h: a record per interrupt; one that arrives while a record is open (the driver's
; callees may enable interrupts) or with the records full is only passed on.
int9:   cmp byte [cs:busy], 0
        jne .chain
        push ax
        push bx
        mov bx, [cs:rec_len]
        cmp bx, RECMAX * 9
        jae .full
        mov byte [cs:busy], 1
        in al, 0x60
        mov [cs:recs+bx], al
        xor ax, ax
        mov [cs:steps], ax
        mov [cs:steps+2], ax
        mov [cs:in_range], ax
        mov [cs:in_range+2], ax
        pushf                           ; the frame the chain returns to: trap flag clear
        pushf
        pop ax
        or ah, 1
        push ax
        popf                            ; trap flag on after the next instruction
        call far [cs:old9]
        mov ax, [cs:steps]
        mov [cs:recs+bx+1], ax
        mov ax, [cs:steps+2]
        mov [cs:recs+bx+3], ax
        mov ax, [cs:in_range]
        mov [cs:recs+bx+5], ax
        mov ax, [cs:in_range+2]
        mov [cs:recs+bx+7], ax
        add word [cs:rec_len], 9
        mov byte [cs:busy], 0
        pop bx
        pop ax
        iret
.full:  pop bx
        pop ax
.chain: jmp far [cs:old9]

; int 01h: counts the trap when the next instruction is the driver's.
int1:   push bp
        mov bp, sp
        push ax
        mov ax, [bp+4]                  ; CS of the interrupted instruction
        cmp ax, [cs:drvseg]
        jne .out
        add word [cs:steps], 1
        adc word [cs:steps+2], 0
        mov ax, [bp+2]                  ; its IP
        cmp ax, [cs:range_lo]
        jb .out
        cmp ax, [cs:range_hi]
        jae .out
        add word [cs:in_range], 1
        adc word [cs:in_range+2], 0
.out:   pop ax
        pop bp
        iret

; A hex number from [si] on, after blanks: AX, CF when there is none.
hex:    lodsb
        cmp al, ' '
        je hex
        dec si
        xor dx, dx
        mov cx, 0
.digit: lodsb
        cmp al, '0'
        jb .end
        cmp al, '9'
        jbe .num
        or al, 0x20
        cmp al, 'a'
        jb .end
        cmp al, 'f'
        ja .end
        sub al, 'a' - 10 - '0'
.num:   sub al, '0'
        shl dx, 4
        or dl, al
        inc cx
        jmp .digit
.end:   dec si
        mov ax, dx
        cmp cx, 1                       ; CF: no digit
        ret

unhook: push ds
        lds dx, [old9]
        mov ax, 0x2509
        int 0x21
        pop ds
        push ds
        lds dx, [old1]
        mov ax, 0x2501
        int 0x21
        pop ds
        ret

; dx = file name: create it empty. CF on error.
create_empty:
        mov ah, 0x3C
        xor cx, cx
        int 0x21
        jc .ret
        mov bx, ax
        mov ah, 0x3E
        int 0x21
.ret:   ret

; dx = file name, si = data, cx = length: append and close, so the host sees it now.
append: push cx
        mov ax, 0x3D01
        int 0x21
        pop cx
        jc .ret
        mov bx, ax
        push cx
        mov ax, 0x4202
        xor cx, cx
        xor dx, dx
        int 0x21
        pop cx
        mov dx, si
        mov ah, 0x40
        int 0x21
        mov ah, 0x3E
        int 0x21
.ret:   ret

keys_name:  db "KEYS.BIN", 0
out_name:   db "TRAPCNT.BIN", 0
ready_name: db "KREADY.TXT", 0
done_name:  db "KDONE.TXT", 0
busy:       db 0
limit:      dw 0
count_keys: dw 0
keybuf:     dw 0
drvseg:     dw 0
rec_len:    dw 0
steps:      dd 0
in_range:   dd 0
range_lo:   dw 0
range_hi:   dw 0
old1:       dd 0
old9:       dd 0
recs:       ; RECMAX records follow the program (a .COM gets all of its segment)
