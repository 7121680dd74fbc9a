; KEYREC [/E] [/R] [N]: records keys as a program receives them from int 16h.
;   KEYS.BIN   each key code from int 16h AH=00h (with /E: AH=10h, the enhanced read
;              that also returns F11, F12, Alt-Enter and the E0h codes of grey keys)
;              as a little-endian word (scan code high, character low), appended
;              and the file closed after every key
;   RAW.BIN    with /R: every byte read from port 60h by an int 09h hook, in order
;   KREADY.TXT written once everything is set up, just before the first key is read
;   KDONE.TXT  written last, after the other files are complete
; With N (decimal, 1-65535) it stops after N keys; without N (or N = 0) it stops at
; Esc (011Bh), which is not recorded. Exit code 1 for a bad argument, 2 when a file
; cannot be created. With /R it then waits 5 timer ticks (about 0.27 s) so the
; release codes of the last key reach RAW.BIN before int 09h is restored.
        BITS 16
        ORG 0x100

RAWMAX  equ 4096

start:
        cld
        mov si, 0x81
.arg:   lodsb
        cmp al, ' '
        je .arg
        cmp al, 9
        je .arg
        cmp al, 13
        je .args_done
        cmp al, '/'
        jne .num
        lodsb
        or al, 0x20
        cmp al, 'e'
        jne .opt_r
        mov byte [read_fn], 0x10
        jmp .arg
.opt_r: cmp al, 'r'
        jne bad_args
        mov byte [raw_on], 1
        jmp .arg
.num:   cmp al, '0'
        jb bad_args
        cmp al, '9'
        ja bad_args
        mov bx, [limit]
        mov cx, 10
        xchg ax, bx
        mul cx                      ; limit*10: every prefix of a 16-bit N fits
        sub bl, '0'
        xor bh, bh
        add ax, bx
        mov [limit], ax
        lodsb
        cmp al, '0'
        jb .num_end
        cmp al, '9'
        ja .num_end
        jmp .num
.num_end:
        dec si
        jmp .arg
.args_done:

        mov dx, keys_name           ; empty KEYS.BIN (and RAW.BIN) first
        call create_empty
        jc fail
        cmp byte [raw_on], 0
        je .hooked
        mov dx, raw_name
        call create_empty
        jc fail
        mov ax, 0x3509
        int 0x21
        mov [old9], bx
        mov [old9+2], es
        mov ax, 0x2509
        mov dx, int9
        int 0x21
.hooked:
        mov dx, ready_name
        call create_empty
        jc fail_unhook

.key:   mov ah, [read_fn]
        int 0x16
        cmp word [limit], 0
        jne .record
        cmp ax, 0x011B
        je .finish
.record:
        mov [keybuf], ax
        mov dx, keys_name
        mov si, keybuf
        mov cx, 2
        call append
        call flush_raw
        inc word [count]
        mov ax, [limit]
        or ax, ax
        jz .key
        cmp ax, [count]
        ja .key

.finish:
        cmp byte [raw_on], 0
        je .done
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
        call flush_raw
.done:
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

; int 09h hook: note the byte the keyboard controller holds, then the BIOS handler.
int9:   push ax
        push bx
        in al, 0x60
        mov bx, [cs:raw_len]
        cmp bx, RAWMAX
        jae .full
        mov [cs:raw+bx], al
        inc word [cs:raw_len]
.full:  pop bx
        pop ax
        jmp far [cs:old9]

unhook: cmp byte [raw_on], 0
        je .ret
        push ds
        lds dx, [old9]
        mov ax, 0x2509
        int 0x21
        pop ds
.ret:   ret

; Appends the raw bytes received since the last call to RAW.BIN.
flush_raw:
        cmp byte [raw_on], 0
        je .ret
        cli
        mov cx, [raw_len]
        sti
        mov si, [raw_done]
        sub cx, si
        jz .ret
        add [raw_done], cx
        add si, raw
        mov dx, raw_name
        call append
.ret:   ret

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
raw_name:   db "RAW.BIN", 0
ready_name: db "KREADY.TXT", 0
done_name:  db "KDONE.TXT", 0
raw_on:     db 0
read_fn:    db 0x00
limit:      dw 0
count:      dw 0
keybuf:     dw 0
raw_len:    dw 0
raw_done:   dw 0
old9:       dd 0
raw:        ; RAWMAX bytes follow the program (a .COM gets all of its segment)
