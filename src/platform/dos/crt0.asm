; Program entry: self-check of the load module, processor check, memory set-up, then C++.
;
; Load module layout (paragraphs from the load segment = program prefix + 10h):
;   code segment at 0, data segment at __code_paras (initialised data, paragraph padded,
;   its last paragraph the load-module end mark), and behind it, as DOS loaded the file,
;   the object library. The header's SS:SP points into the memory right behind the whole
;   load module, so nothing the start-up code pushes can land on the library. Here the
;   library moves to its store and the initialised data is copied for later saving, before
;   bss is cleared and the real stack is taken, since both overlap the place where DOS put
;   the library.
BITS 16
section .text.entry progbits alloc exec nowrite align=1

extern __code_paras, __data_init_paras, __need_paras, __load_end_para, __code_words
extern __bss_start, __bss_end, __stack_top
extern __image_copy_para, __library_para, __library_capacity_paras
extern _ZN4data14settings_blockE  ; data::settings_block
extern vesk_main
extern vesk_psp_segment

global _start
_start:
    jmp short load_check

; Image locator, read by host tools from load-module offset 2 of a program file.
    db 'VImg'
    dw __code_paras             ; paragraph of the data segment in the load module
    dw __data_init_paras        ; paragraphs of initialised data in the file
    dw _ZN4data14settings_blockE ; offset of the settings block in the data segment
    dw __need_paras             ; paragraphs the run needs from the load segment on

CPU 8086
; DOS loads what the file holds, or what the header's page counts say, and leaves the rest
; of memory as it was: a damaged file must be stopped before any of it runs. The end mark's
; tag, the load module's last word, shows that all of it is in memory; this test, the
; message and the exit lie in the first 68 bytes of the load module, so even a file cut to
; 100 bytes is refused. Once the load module is there, its code must match the checksum the
; build wrote into the end mark (the code is never written at run time).
load_check:
    mov ax, cs
    add ax, __load_end_para
    mov ds, ax
    cmp word [load_end.tag + 2 - load_end], 'nd'
    je code_check
damaged:
    mov dx, damaged_msg
print_exit:                     ; DX = message in the code segment
    push cs
    pop ds
    mov ah, 0x09
    int 0x21
    mov ax, 0x4C00
    int 0x21
damaged_msg:
    db 'Damaged program file.', 13, 10, '$'

code_check:
    mov bx, [load_end.code_sum - load_end]
    push cs
    pop ds
    xor si, si
    xor dx, dx
    mov cx, __code_words
    cld
.sum:                           ; sum = rol(sum, 1) + word, over the whole code segment
    lodsw
    rol dx, 1
    add dx, ax
    test si, si                 ; with the overlay images it may pass 64 KB: on to the next
    jnz .same
    mov ax, ds
    add ax, 0x1000
    mov ds, ax
.same:
    loop .sum
    cmp dx, bx
    je cpu_check
    ; Refused with the whole load module in memory: its tag goes, or a cut copy loaded
    ; here later would find this one's code and end mark and pass.
    mov ax, cs
    add ax, __load_end_para
    mov ds, ax
    mov word [load_end.tag + 2 - load_end], 0
    jmp damaged

; Must run on any x86: an 8086/8088/80186 keeps flags bits 12-15 set, an 80286 in real
; mode keeps bits 12-14 clear.
cpu_check:
    pushf
    pop cx
    mov ax, cx
    and ax, 0x0FFF
    push ax
    popf
    pushf
    pop ax
    and ax, 0xF000
    cmp ax, 0xF000
    je old_cpu
    mov ax, cx
    or ax, 0x7000
    push ax
    popf
    pushf
    pop ax
    push cx
    popf
    test ax, 0x7000
    jnz cpu_ok
old_cpu:
    mov dx, old_cpu_msg
    jmp print_exit
old_cpu_msg:
    db 'Vesk needs an 80386 or later processor.', 13, 10, '$'

CPU 386
cpu_ok:
    cli
    cld
    mov bx, es                  ; program prefix (DS = ES = prefix at entry)
    mov dx, cs
    add dx, __code_paras        ; data segment

    ; Library: the whole store capacity is moved, from the top paragraph down, because the
    ; destination lies above the source and may overlap it.
    mov ax, dx
    add ax, __data_init_paras   ; source: right behind the initialised data
    mov bp, cs
    add bp, __library_para      ; destination: the library store
    mov cx, __library_capacity_paras
.lib_move:
    dec cx
    mov si, ax
    add si, cx
    mov ds, si
    mov di, bp
    add di, cx
    mov es, di
    xor si, si
    xor di, di
    movsd
    movsd
    movsd
    movsd
    test cx, cx
    jnz .lib_move

    ; Copy of the initialised data, kept for writing the program file back.
    mov ax, cs
    add ax, __image_copy_para
    mov cx, __data_init_paras
    xor bp, bp
.img_copy:
    jcxz .img_done
    mov si, dx
    add si, bp
    mov ds, si
    mov di, ax
    add di, bp
    mov es, di
    xor si, si
    xor di, di
    movsd
    movsd
    movsd
    movsd
    inc bp
    dec cx
    jmp .img_copy
.img_done:
    ; Clear bss (the stack lies at its end), then take the real stack. The live end mark
    ; loses its tag (the image copy keeps it), so that a later run of a damaged file at
    ; this place cannot find the tag this one leaves in memory.
    mov es, dx
    mov word [es:load_end.tag + 2], 0
    mov di, __bss_start
    mov cx, __bss_end
    sub cx, di
    xor al, al
    rep stosb
    mov ds, dx
    mov ss, dx
    mov esp, __stack_top
    mov [vesk_psp_segment], bx
    xor eax, eax
    mov fs, ax
    mov gs, ax
    sti
    call dword vesk_main         ; 32-bit return address, as g++ -m16 code expects
    mov ax, 0x4C00
    int 0x21

; End mark: the load module's last paragraph (the linker script puts it behind all other
; initialised data). The build writes the checksum of the code into it.
section .load_end progbits alloc noexec write align=16
load_end:
.code_sum:
    dw 0
    times 10 db 0
.tag:
    db 'VEnd'

section .note.GNU-stack noalloc noexec nowrite progbits
