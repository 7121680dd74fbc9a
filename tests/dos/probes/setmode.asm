; SETMODE: sets video mode 03h through int 10h AH=00h (through whatever hooks int 10h), so the
; screen is blank in attribute 07h, page 0 active, cursor at 0,0. What DOSBox 0.74's shell cls
; does; the DOSBox-X runs use it in place of that machine's cls. Prints nothing.
        BITS 16
        ORG 0x100

start:
        mov ax, 0x0003
        int 0x10
        mov ax, 0x4C00
        int 0x21
