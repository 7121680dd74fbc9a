; ENVKEYS: scripted keyboard and mouse for the environment, with screen snapshots.
;
; ENVKEYS      reads SCRIPT.BIN, hooks int 16h and int 33h and stays resident.
; ENVKEYS D    (second run) writes the snapshots taken so far to SNAP00.BIN, SNAP01.BIN,
;                ... (4000 screen bytes of B800:0000 then 256 bytes of 0040:0000 each, the
;                SCRDUMP format) and SNAPS.TXT with their count as two digits.
;
; The program under test polls int 16h AH=01h once per dispatch, right after reading the
; mouse (int 33h AX=0003h). One script entry is taken at each such poll that follows a
; mouse read, so keys typed while a handler runs (its keyboard flush) never eat the script:
;   01 lo hi   key: int 16h reports it waiting until AH=00h takes it
;   02         snapshot of the screen as it is now (the previous event is fully handled)
;   03 col row mouse pointer to the cell, button up
;   04 n       left button down for the next n mouse reads, then up
;   05 n       n polls without an event
;   07         snapshot of the rows below the 25 (the 4000 bytes from B800:0FA0, rows 25
;              to 49) in the same format, for windows drawn below the screen (the help window)
;   06         copy of character-generator plane 2 (8192 bytes: 256 slots of 32 bytes of
;              block 0), written out as FONT00.BIN, FONT01.BIN, ...
;   08         video state (registers, DAC, the two character maps in use; see
;              vgastate.inc), the first one only, written out as VGA00.BIN
;   09 n       left and right buttons down for the next n mouse reads, then up
;   0A n       snapshot n timer ticks from now, taken inside INT 08h (for what the program
;              shows while it polls no key, such as a notice it closes by itself)
;   0B n       as 06 for font block n (0-3: the 8192 bytes from n x 4000h), numbered with them
;   0C         the video registers into the next FONTnn.BIN instead: 768 bytes of DAC
;              colours, attribute controller registers 00h-14h, sequencer registers 00h-04h,
;              CRT controller registers 0Ch and 0Dh (display start); the rest zero
;              (06, 0B and 0C fill at most 10 files; the TSR keeps room for as many as the
;              script has, so a script without them leaves the most memory to the program)
;   0D v       right button held (v = 1) or up (v = 0) from now on, whatever the left does
;   0E v       keyboard shift flags (0040:0017) := v, as if the Shift keys of bits 0 (right)
;              and 1 (left) were held from now on (0 lets them go)
;   00         end; then Esc, Esc, Esc, Alt-X, Y are served over and over, so the program
;              always gets out even when a test's script went wrong
; The fake mouse answers AX=0000h with FFFFh (present, two buttons).
        BITS 16
        ORG 0x100

MAX_SCRIPT  equ 8192
MAX_SNAPS   equ 24
SNAP_PARAS  equ 266                  ; 4256 bytes
MAX_FONTS   equ 10
FONT_PARAS  equ 512                  ; 8192 bytes
MAX_VGA     equ 1

start:  jmp main

; ---- resident data ----
old16:      dd 0
old33:      dd 0
old08:      dd 0
script_pos: dw 0
pending:    dw 0                      ; waiting key, 0 = none
have_key:   db 0
polled:     db 0                      ; a mouse read happened since the last script step
mouse_col:  db 0
mouse_row:  db 0
hold:       db 0
buttons:    dw 1                      ; held while hold counts down
right:      db 0                      ; 2 while the right button is held (0D 1)
tick_snap:  db 0                      ; ticks to a timed snapshot, 0 = none
idle:       db 0
snaps:      dw 0
snap_seg:   dw 0
fonts:      dw 0
font_slots: dw 0                      ; entries of the script that fill a font slot
vgas:       dw 0
fallback_i: db 0
fallback:   dw 0x011B, 0x011B, 0x011B, 0x2D00, 0x1559

; One script step: may set a pending key, move the mouse or take a snapshot.
step:
        push ax
        push bx
        push si
        cmp byte [cs:idle], 0
        je .read
        dec byte [cs:idle]
        jmp .done
.read:  mov si, [cs:script_pos]
        mov al, [cs:script+si]
        cmp al, 1
        je .key
        cmp al, 2
        je .snap
        cmp al, 3
        je .move
        cmp al, 4
        je .press
        cmp al, 5
        je .idle
        cmp al, 6
        je .font
        cmp al, 7
        je .lower
        cmp al, 8
        je .vga
        cmp al, 9
        je .rpress
        cmp al, 10
        je .timed
        cmp al, 11
        je .block
        cmp al, 12
        je .regs
        cmp al, 13
        je .right
        cmp al, 14
        je .shift
        ; end of script: the fallback keys
        xor bx, bx
        mov bl, [cs:fallback_i]
        shl bx, 1
        mov ax, [cs:fallback+bx]
        mov [cs:pending], ax
        mov byte [cs:have_key], 1
        inc byte [cs:fallback_i]
        cmp byte [cs:fallback_i], 5
        jb .done
        mov byte [cs:fallback_i], 0
        jmp .done
.key:   mov ax, [cs:script+si+1]
        mov [cs:pending], ax
        mov byte [cs:have_key], 1
        add word [cs:script_pos], 3
        jmp .done
.move:  mov ax, [cs:script+si+1]
        mov [cs:mouse_col], ax        ; col, row
        mov byte [cs:hold], 0
        add word [cs:script_pos], 3
        jmp .done
.press: mov al, [cs:script+si+1]
        mov [cs:hold], al
        mov word [cs:buttons], 1
        add word [cs:script_pos], 2
        jmp .done
.rpress:
        mov al, [cs:script+si+1]
        mov [cs:hold], al
        mov word [cs:buttons], 3
        add word [cs:script_pos], 2
        jmp .done
.shift: mov al, [cs:script+si+1]
        push es
        push word 0x0040
        pop es
        mov [es:0x17], al
        pop es
        add word [cs:script_pos], 2
        jmp .done
.timed: mov al, [cs:script+si+1]
        mov [cs:tick_snap], al
        add word [cs:script_pos], 2
        jmp .done
.idle:  mov al, [cs:script+si+1]
        mov [cs:idle], al
        add word [cs:script_pos], 2
        jmp .done
.snap:  inc word [cs:script_pos]
        xor bx, bx
        call snapshot
        jmp .done
.lower: inc word [cs:script_pos]
        mov bx, 4000
        call snapshot
        jmp .done
.font:  inc word [cs:script_pos]
        xor bx, bx
        call font_copy
        jmp .done
.regs:  inc word [cs:script_pos]
        call regs_copy
        jmp .done
.right: mov al, [cs:script+si+1]
        shl al, 1
        mov [cs:right], al
        add word [cs:script_pos], 2
        jmp .done
.block: mov bh, [cs:script+si+1]
        shl bh, 6                     ; n x 4000h
        xor bl, bl
        add word [cs:script_pos], 2
        call font_copy
        jmp .done
.vga:   inc word [cs:script_pos]
        call vga_copy
.done:  pop si
        pop bx
        pop ax
        ret

; BX: offset of the first screen byte copied (0, or 4000 for the rows below the 25).
snapshot:
        push ax
        push cx
        push dx
        push si
        push di
        push ds
        push es
        mov ax, [cs:snaps]
        cmp ax, MAX_SNAPS
        jae .out
        mov cx, SNAP_PARAS
        mul cx
        add ax, [cs:snap_seg]
        mov es, ax
        xor di, di
        mov ax, 0xB800
        mov ds, ax
        mov si, bx
        mov cx, 2000
        cld
        rep movsw
        mov ax, 0x0040
        mov ds, ax
        xor si, si
        mov cx, 128
        rep movsw
        inc word [cs:snaps]
.out:   pop es
        pop ds
        pop di
        pop si
        pop dx
        pop cx
        pop ax
        ret

; Plane 2 read with the standard sequence, then the text-mode settings back.
; BX: offset in plane 2 of the first byte copied.
font_copy:
        push ax
        push cx
        push dx
        push si
        push di
        push ds
        push es
        mov ax, [cs:fonts]
        cmp ax, [cs:font_slots]
        jae .out
        mov cx, FONT_PARAS
        mul cx
        add ax, [cs:snap_seg]
        add ax, MAX_SNAPS * SNAP_PARAS + MAX_VGA * VGA_PARAS
        mov es, ax
        cli
        mov dx, 0x3C4
        mov ax, 0x0704                ; memory mode: sequential
        out dx, ax
        mov dx, 0x3CE
        mov ax, 0x0005                ; mode 0
        out dx, ax
        mov ax, 0x0406                ; A000, 64 KB
        out dx, ax
        mov ax, 0x0204                ; read map: plane 2
        out dx, ax
        mov ax, 0xA000
        mov ds, ax
        mov si, bx
        xor di, di
        mov cx, 4096
        cld
        rep movsw
        mov dx, 0x3C4
        mov ax, 0x0304
        out dx, ax
        mov dx, 0x3CE
        mov ax, 0x1005
        out dx, ax
        mov ax, 0x0004
        out dx, ax
        mov ax, 0x0E06
        out dx, ax
        sti
        inc word [cs:fonts]
.out:   pop es
        pop ds
        pop di
        pop si
        pop dx
        pop cx
        pop ax
        ret

vga_copy:
        cmp word [cs:vgas], MAX_VGA
        jae .out
        push ax
        push es
        mov ax, [cs:snap_seg]
        add ax, MAX_SNAPS * SNAP_PARAS
        mov es, ax
        call vga_capture
        inc word [cs:vgas]
        pop es
        pop ax
.out:   ret

%include "vgastate.inc"
; The video registers into the next font slot (see the table at the top).
regs_copy:
        push ax
        push cx
        push dx
        push di
        push es
        mov ax, [cs:fonts]
        cmp ax, [cs:font_slots]
        jae .out
        mov cx, FONT_PARAS
        mul cx
        add ax, [cs:snap_seg]
        add ax, MAX_SNAPS * SNAP_PARAS + MAX_VGA * VGA_PARAS
        mov es, ax
        xor di, di
        cld
        xor ax, ax
        mov cx, 4096
        rep stosw
        xor di, di
        cli
        mov dx, 0x3C7                 ; DAC read index 0
        xor al, al
        out dx, al
        mov dx, 0x3C9
        mov cx, 768
.dac:   in al, dx
        stosb
        loop .dac
        xor ah, ah
.attr:  mov dx, 0x3DA                 ; index state of the attribute controller
        in al, dx
        mov dx, 0x3C0
        mov al, ah
        or al, 0x20                   ; palette address source stays on
        out dx, al
        inc dx
        in al, dx
        stosb
        inc ah
        cmp ah, 0x15
        jb .attr
        mov dx, 0x3DA
        in al, dx
        mov dx, 0x3C0
        mov al, 0x20
        out dx, al
        xor ah, ah
.seq:   mov dx, 0x3C4
        mov al, ah
        out dx, al
        inc dx
        in al, dx
        stosb
        inc ah
        cmp ah, 5
        jb .seq
        mov ah, 0x0C
.crtc:  mov dx, 0x3D4
        mov al, ah
        out dx, al
        inc dx
        in al, dx
        stosb
        inc ah
        cmp ah, 0x0E
        jb .crtc
        sti
        inc word [cs:fonts]
.out:   pop es
        pop di
        pop dx
        pop cx
        pop ax
        ret

int16:
        cmp ax, 0xE5E5
        je .sig
        cmp ah, 0x01
        je .check
        cmp ah, 0x00
        je .read
        jmp far [cs:old16]
.sig:   mov ax, 0x5E5E
        mov bx, cs
        iret
.check: cmp byte [cs:have_key], 0
        jne .waiting
        cmp byte [cs:polled], 0
        je .none
        mov byte [cs:polled], 0
        call step
        cmp byte [cs:have_key], 0
        jne .waiting
.none:  push bp
        mov bp, sp
        or word [bp+6], 0x0040         ; ZF: no key
        pop bp
        iret
.waiting:
        mov ax, [cs:pending]
        push bp
        mov bp, sp
        and word [bp+6], 0xFFBF
        pop bp
        iret
.read:  cmp byte [cs:have_key], 0
        jne .take
        call step
        jmp .read
.take:  mov ax, [cs:pending]
        mov byte [cs:have_key], 0
        iret

; The timer: a timed snapshot once its ticks have run out.
int08:
        pushf
        call far [cs:old08]
        cmp byte [cs:tick_snap], 0
        je .out
        dec byte [cs:tick_snap]
        jnz .out
        push bx
        xor bx, bx
        call snapshot
        pop bx
.out:   iret

int33:
        cmp ax, 0x0000
        je .reset
        cmp ax, 0x0003
        je .state
        cmp ax, 0x0004
        je .setpos
        iret
.reset: mov ax, 0xFFFF
        mov bx, 2
        iret
.state: mov byte [cs:polled], 1
        xor bx, bx
        cmp byte [cs:hold], 0
        je .up
        dec byte [cs:hold]
        mov bx, [cs:buttons]
.up:    or bl, [cs:right]
        xor cx, cx
        mov cl, [cs:mouse_col]
        shl cx, 3
        xor dx, dx
        mov dl, [cs:mouse_row]
        shl dx, 3
        iret
.setpos:
        push ax
        push cx
        push dx
        shr cx, 3
        mov [cs:mouse_col], cl
        shr dx, 3
        mov [cs:mouse_row], dl
        pop dx
        pop cx
        pop ax
        iret

script:     times MAX_SCRIPT db 0
resident_end:

; ---- transient part ----
main:
        mov si, 0x81
.skip:  lodsb
        cmp al, ' '
        je .skip
        and al, 0xDF
        cmp al, 'D'
        je dump

        mov dx, script_name
        mov ax, 0x3D00
        int 0x21
        jc fail
        mov bx, ax
        mov dx, script
        mov cx, MAX_SCRIPT
        mov ah, 0x3F
        int 0x21
        jc fail
        mov ah, 0x3E
        int 0x21

        mov ax, resident_end + 15
        shr ax, 4
        mov bx, cs
        add ax, bx
        mov [snap_seg], ax

        mov ax, 0x3516
        int 0x21
        mov [old16], bx
        mov [old16+2], es
        mov ax, 0x3533
        int 0x21
        mov [old33], bx
        mov [old33+2], es
        mov ax, 0x3508
        int 0x21
        mov [old08], bx
        mov [old08+2], es
        mov dx, int16
        mov ax, 0x2516
        int 0x21
        mov dx, int33
        mov ax, 0x2533
        int 0x21
        mov dx, int08
        mov ax, 0x2508
        int 0x21

        ; Font slots only for the script's entries that fill one (06, 0B n, 0C).
        xor si, si
        xor cx, cx
.scan:  cmp si, MAX_SCRIPT
        jae .counted
        mov al, [script+si]
        inc si
        test al, al
        jz .counted
        cmp al, 1
        je .skip2
        cmp al, 3
        je .skip2
        cmp al, 6
        je .slot
        cmp al, 12
        je .slot
        cmp al, 11
        je .slot1
        cmp al, 4                     ; 04, 05, 09, 0A, 0D, 0E: one byte follows
        je .skip1
        cmp al, 5
        je .skip1
        cmp al, 9
        je .skip1
        cmp al, 10
        je .skip1
        cmp al, 13
        je .skip1
        cmp al, 14
        je .skip1
        jmp .scan
.slot1: inc si
.slot:  inc cx
        jmp .scan
.skip2: inc si
.skip1: inc si
        jmp .scan
.counted:
        cmp cx, MAX_FONTS
        jbe .slots
        mov cx, MAX_FONTS
.slots: mov [font_slots], cx
        mov dx, resident_end + 15
        shr dx, 4
        add dx, MAX_SNAPS * SNAP_PARAS + MAX_VGA * VGA_PARAS
        shl cx, 9                     ; x FONT_PARAS
        add dx, cx
        mov ax, 0x3100
        int 0x21

dump:
        mov ax, 0xE5E5
        int 0x16
        cmp ax, 0x5E5E
        jne fail
        mov es, bx                    ; the resident copy
        mov [resident], bx
        mov ax, [es:snaps]
        mov [count], ax
        mov ax, [es:snap_seg]
        mov [seg_now], ax
        xor bp, bp
.next:  cmp bp, [count]
        jae .count
        mov ax, bp
        mov bl, 10
        div bl
        add ax, 0x3030
        mov [snap_name+4], ax         ; two digits
        mov dx, snap_name
        xor cx, cx
        mov ah, 0x3C
        int 0x21
        jc fail
        mov bx, ax
        push ds
        mov ds, [seg_now]
        xor dx, dx
        mov cx, 4256
        mov ah, 0x40
        int 0x21
        pop ds
        mov ah, 0x3E
        int 0x21
        add word [seg_now], SNAP_PARAS
        inc bp
        jmp .next
.count: mov es, [resident]
        mov ax, [es:fonts]
        mov [count_f], ax
        mov ax, [es:snap_seg]
        add ax, MAX_SNAPS * SNAP_PARAS + MAX_VGA * VGA_PARAS
        mov [seg_now], ax
        xor bp, bp
.fnext: cmp bp, [count_f]
        jae .snaps
        mov ax, bp
        mov bl, 10
        div bl
        add ax, 0x3030
        mov [font_name+4], ax
        mov dx, font_name
        xor cx, cx
        mov ah, 0x3C
        int 0x21
        jc fail
        mov bx, ax
        push ds
        mov ds, [seg_now]
        xor dx, dx
        mov cx, 8192
        mov ah, 0x40
        int 0x21
        pop ds
        mov ah, 0x3E
        int 0x21
        add word [seg_now], FONT_PARAS
        inc bp
        jmp .fnext
.snaps: mov es, [resident]
        cmp word [es:vgas], 0
        je .count_file
        mov dx, vga_name
        xor cx, cx
        mov ah, 0x3C
        int 0x21
        jc fail
        mov bx, ax
        push ds
        mov ax, [es:snap_seg]
        add ax, MAX_SNAPS * SNAP_PARAS
        mov ds, ax
        xor dx, dx
        mov cx, VGA_BYTES
        mov ah, 0x40
        int 0x21
        pop ds
        mov ah, 0x3E
        int 0x21
.count_file:
        mov ax, [count]
        mov bl, 10
        div bl
        add ax, 0x3030
        mov [count_text], ax
        mov dx, count_name
        xor cx, cx
        mov ah, 0x3C
        int 0x21
        jc fail
        mov bx, ax
        mov dx, count_text
        mov cx, 2
        mov ah, 0x40
        int 0x21
        mov ah, 0x3E
        int 0x21
        mov ax, 0x4C00
        int 0x21

fail:   mov ax, 0x4C01
        int 0x21

script_name: db 'SCRIPT.BIN', 0
snap_name:   db 'SNAP00.BIN', 0
count_name:  db 'SNAPS.TXT', 0
font_name:   db 'FONT00.BIN', 0
vga_name:    db 'VGA00.BIN', 0
resident:    dw 0
count_f:     dw 0
count_text:  dw 0
count:       dw 0
seg_now:     dw 0
