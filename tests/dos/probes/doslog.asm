; DOSLOG: watches what a program asks DOS about file attributes, and plays a floppy drive A:
; that has no disk in it, so that a program's critical-error handler can be seen at work.
;
; DOSLOG      hooks int 21h and int 29h and stays resident.
; DOSLOG A    the same, and plays the drive A: described below.
; DOSLOG D    (second run) writes DOSLOG.BIN from the resident copy:
;               word   bells: int 29h calls with AL = 07h
;               word   n: records that follow (at most MAX_RECORDS, later ones are dropped)
;               n records of 68 bytes:
;                 word  AX of the call
;                 byte  kind: 1 = an attribute call (AH = 43h), 2 = a critical error played
;                 byte  kind 2: the handler's answer (AL); kind 1: 0
;                 byte  kind 2: 1 when the handler gave back every other register, the
;                       direction flag and the stack; kind 1: 0
;                 byte  kind 2: bells counted while the handler ran; kind 1: 0
;                 62 bytes: kind 1: the ASCIIZ path of the call (cut to 61 characters)
;
; The played drive A (with DOSLOG A): int 21h AX=4408h BL=1 answers "removable" (the drive exists);
; AX=440Fh BL=1 answers that no other letter shares the unit; AH=32h DL=1 raises a critical
; error as DOS does for a drive without a disk: int 24h with AH = 00h (a read), AL = 00h
; (drive A), DI = 0002h (drive not ready), BP:SI = a device header, the direction flag set
; and marked values in the upper halves of the 32-bit registers; afterwards it answers
; AL = FFh (the drive cannot be read), whatever the handler said. Everything else goes on to
; the previous int 21h.
        BITS 16
        CPU 386
        ORG 0x100

MAX_RECORDS equ 32
RECORD      equ 68

start:  jmp main

; ---- resident data ----
old21:      dd 0
old29:      dd 0
play_a:     db 0
bells:      dw 0
count:      dw 0
saved_ax:   dw 0
; registers before the played int 24h, and after it
before:     times 10 dd 0
after:      times 10 dd 0
device:     times 18 db 0             ; a device header for BP:SI

int29:
        cmp al, 0x07
        jne .on
        inc word [cs:bells]
.on:    jmp far [cs:old29]

int21:
        cmp ax, 0xD517
        je .sig
        cmp ah, 0x43
        je attributes
        cmp byte [cs:play_a], 0
        je .on
        cmp ax, 0x4408
        je .ioctl
        cmp ax, 0x440F
        je .ioctl
        cmp ah, 0x32
        jne .on
        cmp dl, 1
        je play_drive_a
.on:    jmp far [cs:old21]
.sig:   mov ax, 0x715D
        mov bx, cs
        iret
.ioctl: cmp bl, 1
        jne .on
        xor ax, ax                    ; removable / no other letter
        push bp
        mov bp, sp
        and word [bp+6], 0xFFFE       ; carry clear
        pop bp
        iret

; Returns DI = the next record's offset in CS, or carry set when the log is full. Keeps
; every other register.
next_record:
        push ax
        push dx
        mov ax, [cs:count]
        cmp ax, MAX_RECORDS
        jae .full
        mov di, RECORD
        mul di
        add ax, records
        mov di, ax
        inc word [cs:count]
        pop dx
        pop ax
        clc
        ret
.full:  pop dx
        pop ax
        stc
        ret

attributes:
        push es
        push di
        push si
        push cx
        push ax
        call next_record
        jc .out
        push cs
        pop es
        cld
        stosw                         ; AX of the call
        mov ax, 0x0001
        stosw                         ; kind 1, answer 0
        xor ax, ax
        stosw
        mov si, dx
        mov cx, 61
.copy:  lodsb                         ; DS:DX, the caller's path
        stosb
        test al, al
        jz .pad
        loop .copy
        xor al, al
        stosb
        jmp .out
.pad:   dec cx
        rep stosb
.out:   pop ax
        pop cx
        pop si
        pop di
        pop es
        jmp far [cs:old21]

%macro SNAP 1
        mov [cs:%1+0], eax
        mov [cs:%1+4], ebx
        mov [cs:%1+8], ecx
        mov [cs:%1+12], edx
        mov [cs:%1+16], esi
        mov [cs:%1+20], edi
        mov [cs:%1+24], ebp
        mov [cs:%1+28], esp
        mov [cs:%1+32], ds
        mov [cs:%1+34], es
        pushfd
        pop dword [cs:%1+36]
%endmacro

play_drive_a:
        pushad
        push ds
        push es
        mov [cs:saved_ax], ax
        mov ax, [cs:bells]
        push ax                       ; bells before
        mov ebx, 0x5B5B0000
        mov ecx, 0x5C5C0000
        mov edx, 0x5D5D0000
        mov esi, 0x5E5E0000 + device
        mov edi, 0x5F5F0002           ; DI: drive not ready
        mov ebp, 0x60600000
        mov bp, cs                    ; BP:SI, the device header
        mov eax, 0x61610000           ; AH = 00h a read, AL = 00h drive A
        std
        SNAP before
        int 0x24
        SNAP after
        cld
        mov dl, al                    ; the answer
        ; every register but AL, and the flags' DF (bit 10), as before
        xor dh, dh                    ; 1 = kept
        mov ax, cs
        mov es, ax
        mov si, before
        mov di, after
        mov eax, [cs:before]
        xor eax, [cs:after]
        and eax, 0xFFFFFF00
        jnz .compared
        mov cx, 16                    ; EBX, ECX, EDX, ESI, EDI, EBP, ESP, DS, ES
        add si, 4
        add di, 4
        push ds
        push cs
        pop ds
        repe cmpsw
        pop ds
        jne .compared
        mov eax, [cs:before+36]
        xor eax, [cs:after+36]
        test eax, 0x0400
        jnz .compared
        inc dh
.compared:
        pop cx                        ; bells before
        call next_record
        jc .done
        mov ax, [cs:saved_ax]
        mov [cs:di], ax
        mov byte [cs:di+2], 2
        mov [cs:di+3], dl
        mov [cs:di+4], dh
        mov ax, [cs:bells]
        sub ax, cx
        mov [cs:di+5], al
.done:  pop es
        pop ds
        popad
        mov al, 0xFF                  ; the drive cannot be read
        iret

records:    times MAX_RECORDS * RECORD db 0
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
        cmp al, 'A'
        jne .hook
        mov byte [play_a], 1
.hook:

        mov ax, 0x3521
        int 0x21
        mov [old21], bx
        mov [old21+2], es
        mov ax, 0x3529
        int 0x21
        mov [old29], bx
        mov [old29+2], es
        mov dx, int21
        mov ax, 0x2521
        int 0x21
        mov dx, int29
        mov ax, 0x2529
        int 0x21
        mov dx, resident_end + 15
        shr dx, 4
        mov ax, 0x3100
        int 0x21

dump:
        mov ax, 0xD517
        int 0x21
        cmp ax, 0x715D
        jne fail
        mov [resident], bx
        mov dx, out_name
        xor cx, cx
        mov ah, 0x3C
        int 0x21
        jc fail
        mov bx, ax
        push ds
        mov ds, [resident]
        mov dx, bells                 ; bells and count, two words side by side
        mov cx, 4
        mov ah, 0x40
        int 0x21
        mov ax, [count]
        mov cx, RECORD
        mul cx
        mov cx, ax
        mov dx, records
        mov ah, 0x40
        int 0x21
        pop ds
        mov ah, 0x3E
        int 0x21
        mov ax, 0x4C00
        int 0x21
fail:   mov ax, 0x4C01
        int 0x21

out_name:   db 'DOSLOG.BIN', 0
resident:   dw 0
