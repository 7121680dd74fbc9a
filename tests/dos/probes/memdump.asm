; MEMDUMP [/R] REL PARAS NAME: writes file NAME with PARAS paragraphs of memory starting REL
; paragraphs above its own program prefix (REL and PARAS in hex), for reading what an
; earlier program left in memory once it has ended. With /R, REL counts from the segment
; that the installation check (int 10h AX=5665h, BX=0) answers: the resident driver.
; It is an MZ program (DOS loads it as one despite the .COM name) whose stack lies in its
; own small image, so that loading and running it leave the memory above it untouched; a
; .COM program's stack at offset FFFEh would overwrite what it is meant to read.
; Exit code 1 for a bad argument, 2 when the file cannot be written, 3 for /R without a
; driver.
        BITS 16

; One section for header and image: labels are file offsets, so the code runs with CS at
; the load module (IP = label - 32) and DS two paragraphs below it, where DS:label is the
; label's byte.
        ORG 0
        db 'MZ'
        dw SIZE % 512              ; bytes in the last page (0 = a full page)
        dw (SIZE + 511) / 512      ; pages
        dw 0                       ; relocations
        dw 2                       ; header paragraphs
        dw 1, 1                    ; minimum and maximum extra paragraphs
        dw 0                       ; SS, relative: the image itself
        dw stack_top - 32          ; SP
        dw 0                       ; checksum
        dw start - 32              ; IP
        dw 0                       ; CS, relative
        dw 0x1C                    ; relocation table offset
        dw 0                       ; overlay
        times 32 - ($ - $$) db 0

start:
        mov ax, cs
        sub ax, 2
        mov ds, ax
        mov [base], es
        mov si, 0x81
        call skip_blanks
        cmp byte [es:si], '/'
        jne .offset
        mov al, [es:si + 1]
        or al, 0x20
        cmp al, 'r'
        jne bad
        add si, 2
        mov ax, 0x5665
        xor bx, bx
        push ds
        push es
        push si
        int 0x10
        pop si
        pop es
        pop ds
        cmp ax, 0x5665
        jne no_driver
        test bx, bx
        jz no_driver
        mov [base], bx
        call skip_blanks
.offset:
        call read_hex
        jc bad
        mov [offset_paras], ax
        call skip_blanks
        call read_hex
        jc bad
        mov [paras], ax
        call skip_blanks
        mov di, name
.copy:  mov al, [es:si]
        cmp al, ' '
        jbe .named
        cmp di, name_end
        jae bad
        mov [di], al
        inc si
        inc di
        jmp .copy
.named: mov byte [di], 0
        cmp di, name
        je bad

        mov ah, 0x3C
        xor cx, cx
        mov dx, name
        int 0x21
        jc fail
        mov [handle], ax
.chunk: mov cx, [paras]
        test cx, cx
        jz .close
        cmp cx, 0x800               ; 32 KB per write
        jbe .take
        mov cx, 0x800
.take:  sub [paras], cx
        mov ax, [base]
        add ax, [offset_paras]
        add [offset_paras], cx
        shl cx, 4
        mov bx, [handle]
        push ds
        mov ds, ax
        xor dx, dx
        mov ah, 0x40
        int 0x21
        pop ds
        jc fail
        cmp ax, cx
        jne fail
        jmp .chunk
.close: mov bx, [handle]
        mov ah, 0x3E
        int 0x21
        mov ax, 0x4C00
        int 0x21
bad:    mov ax, 0x4C01
        int 0x21
fail:   mov ax, 0x4C02
        int 0x21
no_driver:
        mov ax, 0x4C03
        int 0x21

; Skips blanks of the command tail at ES:SI.
skip_blanks:
        cmp byte [es:si], ' '
        jne .done
        inc si
        jmp skip_blanks
.done:  ret

; Reads hex digits at ES:SI into AX; carry set when there are none or too many.
read_hex:
        xor ax, ax
        xor cx, cx
.digit: mov dl, [es:si]
        cmp dl, '0'
        jb .end
        cmp dl, '9'
        jbe .num
        or dl, 0x20
        cmp dl, 'a'
        jb .end
        cmp dl, 'f'
        ja .end
        sub dl, 'a' - 10
        jmp .add
.num:   sub dl, '0'
.add:   cmp cx, 4
        jae .bad
        shl ax, 4
        or al, dl
        inc cx
        inc si
        jmp .digit
.end:   test cx, cx
        jz .bad
        clc
        ret
.bad:   stc
        ret

base:   dw 0                ; REL counts from here
offset_paras: dw 0
paras:  dw 0
handle: dw 0
name:   times 64 db 0
name_end:
        align 2
        times 256 db 0
stack_top:
SIZE equ stack_top - $$
