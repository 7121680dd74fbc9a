/* Link of the resident module: one segment from offset 0 (CS = DS = the resident segment).
   The entry jumps, the build stamp and the state fields sit at fixed offsets; code and
   fixed data follow; then the private stack (not stored, filled by the builder); then the
   transliteration part, which the short module leaves out, so it must be last. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(res_header)

STACK_SIZE = 512;

SECTIONS
{
    .module 0 : AT(0) {
        res_header = .;
        KEEP(*(.text.entry))
        __entry_end = .;
        . = 18;
        KEEP(*(.stamp))
        . = 22;
        KEEP(*(.state))
        __state_end = .;
        *(.text.stubs)
        *(.text .text.*)
        *(.rodata .rodata.*)
        *(.data .data.*)
        *(.bss .bss.*)
        *(COMMON)
        __front_end = .;
    }
    .stack __front_end (NOLOAD) : {
        __stack_low = .;
        . = . + STACK_SIZE;
        __stack_top = .;
    }
    .tail __stack_top : AT(__stack_top) {
        __tail_start = .;
        KEEP(*(.translit .translit.*))
        __module_end = .;
    }
    __stack_size = STACK_SIZE;
    __tail_size = __module_end - __tail_start;
    __resident_size = __module_end;
    __resident_code_data = __front_end + __tail_size;

    .init_array 0 (NOLOAD) : { *(.init_array*) *(.ctors*) }
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gnu*) *(.fini_array*) *(.dtors*) }
}

ASSERT(__entry_end == 18, "the entry jumps must fill offsets 0 to 17")
ASSERT(resident_stamp == 18, "build stamp at offset 18")
ASSERT(resident_state == 22, "state fields at offset 22")
ASSERT(__state_end == 22 + 70, "state fields are 70 bytes")
ASSERT(SIZEOF(.init_array) == 0, "the resident module has no constructors")
/* Code and fixed data of the short and of the full module stay within 4,096 bytes. */
ASSERT(__front_end <= 4096, "short resident module: code and fixed data over 4,096 bytes")
ASSERT(__resident_code_data <= 4096, "full resident module: code and fixed data over 4,096 bytes")
