/* Link of VESK.EXE's load module: code segment at 0, data segment (data, bss, stack) at the
   next paragraph, each addressed from offset 0 by its own segment register. The far
   regions follow the data segment in a fixed order; their paragraphs are defined here once
   and reach the code as absolute symbols. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

STACK_SIZE = 0x1800;
SCRATCH_SCREEN_PARAS = 0xA00;   /* 40 KB: the slides' screen image; the information
                                   screens' work area (memory_map.h) */
MACRO_STORE_PARAS = 0x200;
WORK_REGION_PARAS = 0x400;      /* Default Font at 0, scratch glyph set at 0x2000 */
FILE_LIST_PARAS = 0x2E8;        /* the file selector's 496 directory entries of 24 bytes */
SAVE_STACK_PARAS = 0x1A0;       /* 6.5 KB: the saved backgrounds of the open windows */
__library_capacity_paras = 0x3000;
/* Each of the two segments may grow to 56 KB; the last 8 KB of each stay free so that the
   whole environment fits with room to spare (docs/architecture.md: what to do near it). */
SEGMENT_BUDGET = 0xE000;

/* Overlays: modal windows that never run at the same time share one region at the end of
   the code segment (docs/architecture.md, "Segment budgets and overlays"). Each overlay
   is linked at the region; its load image lies behind the region in the load module, where
   DOS loads it, and overlay::Use (platform/overlay.h) copies it in. The region holds zeros in
   the file; Save Changes writes zeros there again. The overlays and their files are declared
   once, in src/platform/overlay_table.h; the build writes the three fragments included here
   from it (tools/overlay_script.py). OVERLAY_REGION_SIZE must hold the largest. */
OVERLAY_REGION_SIZE = 0x2400;

SECTIONS
{
    .text 0 : AT(0) {
        KEEP(*(.text.entry))
        /* Code that must stay below what a short move up overwrites (relocate.asm). */
        *(.text.low)
        /* Everything else but the overlays' files (overlay_table.h). */
        INCLUDE overlay_exclude.ld
        . = ALIGN(16);
    }
    __overlay_region = .;
    __overlay_region_end = __overlay_region + OVERLAY_REGION_SIZE;

    /* One output section per overlay of the table, with the symbols of its load image. */
    INCLUDE overlay_sections.ld

    __code_size = __overlay_region_end;
    __code_paras = (__overlay_images_end + 15) / 16;

    .data 0 : AT(__code_paras * 16) {
        *(.rodata .rodata.*)
        *(.data .data.*)
        . = ALIGN(16);
        KEEP(*(.load_end))      /* the end mark: the load module's last paragraph */
    }
    __data_init_size = SIZEOF(.data);
    __data_init_paras = __data_init_size / 16;
    __load_end_para = __code_paras + __data_init_paras - 1;
    __code_words = __code_paras * 8;

    .bss __data_init_size (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(16);
        . = . + STACK_SIZE;
        __stack_top = .;
        __bss_end = .;
    }

    __program_paras = __code_paras + __bss_end / 16;
    __scratch_screen_para = __program_paras;
    __image_copy_para = __scratch_screen_para + SCRATCH_SCREEN_PARAS;
    __macro_store_para = __image_copy_para + __data_init_paras;
    __work_region_para = __macro_store_para + MACRO_STORE_PARAS;
    __file_list_para = __work_region_para + WORK_REGION_PARAS;
    __save_stack_para = __file_list_para + FILE_LIST_PARAS;
    __library_para = __save_stack_para + SAVE_STACK_PARAS;
    __need_paras = __library_para + __library_capacity_paras;

    /* Global constructors are never run: there must be none. */
    .init_array 0 (NOLOAD) : { *(.init_array*) *(.ctors*) }
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gnu*) *(.fini_array*) *(.dtors*) }
}

/* No overlay refers to another; each fits the region. */
INCLUDE overlay_checks.ld

ASSERT(__code_size <= SEGMENT_BUDGET, "code segment over its budget of 56 KB")
ASSERT(__code_words <= 0xFFFF, "code and overlay images past 128 KB: the start-up check sum counts words in CX")
ASSERT(__bss_end <= SEGMENT_BUDGET, "data segment (data, bss, stack) over its budget of 56 KB")
ASSERT(SIZEOF(.init_array) == 0, "a global constructor would never run")
