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
   the file; Save Changes writes zeros there again. An object file named here belongs to one
   overlay; OVERLAY_REGION_SIZE must hold the largest. */
OVERLAY_REGION_SIZE = 0x2400;

SECTIONS
{
    .text 0 : AT(0) {
        KEEP(*(.text.entry))
        /* Code that must stay below what a short move up overwrites (relocate.asm). */
        *(.text.low)
        EXCLUDE_FILE(*/help/about.cpp.o */help/greetings.cpp.o */help/thanks.cpp.o
                     */help/plasma.cpp.o */help/glyph_canvas.cpp.o */help/info_screen.cpp.o
                     */help/random.cpp.o
                     */ui/file_selector.cpp.o */ui/file_list.cpp.o */ui/drive_chooser.cpp.o
                     */selectors/object_files.cpp.o
                     */library/save_program.cpp.o
                     */install/install.cpp.o */install/image_builder.cpp.o */install/placement.cpp.o
                     */install/trace.cpp.o */library/file_check.cpp.o */library/store_check.cpp.o
                     */kbdtools/keyboard_editor.cpp.o */kbdtools/layout_edit.cpp.o
                     */kbdtools/state_dialog.cpp.o */kbdtools/state_grids.cpp.o
                     */fonttools/font_editor.cpp.o */fonttools/editor_view.cpp.o
                     */fonttools/glyph_tools.cpp.o
                     */fonttools/scale_dialog.cpp.o */fonttools/scaler.cpp.o
                     */fonttools/font_test.cpp.o)
            *(.text .text.*)
        . = ALIGN(16);
    }
    __overlay_region = .;
    __overlay_region_end = __overlay_region + OVERLAY_REGION_SIZE;

    /* 1: the About, Greetz and Thanx screens. */
    .ov_info __overlay_region : AT(__overlay_region_end) {
        */help/about.cpp.o(.text .text.*)
        */help/greetings.cpp.o(.text .text.*)
        */help/thanks.cpp.o(.text .text.*)
        */help/plasma.cpp.o(.text .text.*)
        */help/glyph_canvas.cpp.o(.text .text.*)
        */help/info_screen.cpp.o(.text .text.*)
        */help/random.cpp.o(.text .text.*)
    }
    /* 2: the file selector with the Load and Save dialogs of the selectors, and Save Changes. */
    .ov_files __overlay_region : AT(LOADADDR(.ov_info) + SIZEOF(.ov_info)) {
        */ui/file_selector.cpp.o(.text .text.*)
        */ui/file_list.cpp.o(.text .text.*)
        */ui/drive_chooser.cpp.o(.text .text.*)
        */selectors/object_files.cpp.o(.text .text.*)
        */library/save_program.cpp.o(.text .text.*)
    }
    /* 3: installing and removing the driver, chain tracing (also at start), the library check
       at start. */
    .ov_install __overlay_region : AT(LOADADDR(.ov_files) + SIZEOF(.ov_files)) {
        */install/install.cpp.o(.text .text.*)
        */install/image_builder.cpp.o(.text .text.*)
        */install/placement.cpp.o(.text .text.*)
        */install/trace.cpp.o(.text .text.*)
        */library/file_check.cpp.o(.text .text.*)
        */library/store_check.cpp.o(.text .text.*)
    }
    /* 4: the Keyboard Editor and the State Window dialog. */
    .ov_kbd __overlay_region : AT(LOADADDR(.ov_install) + SIZEOF(.ov_install)) {
        */kbdtools/keyboard_editor.cpp.o(.text .text.*)
        */kbdtools/layout_edit.cpp.o(.text .text.*)
        */kbdtools/state_dialog.cpp.o(.text .text.*)
        */kbdtools/state_grids.cpp.o(.text .text.*)
    }
    /* 5: the Font Editor. */
    .ov_editor __overlay_region : AT(LOADADDR(.ov_kbd) + SIZEOF(.ov_kbd)) {
        */fonttools/font_editor.cpp.o(.text .text.*)
        */fonttools/editor_view.cpp.o(.text .text.*)
        */fonttools/glyph_tools.cpp.o(.text .text.*)
    }
    /* 6: the Scale Font dialog with the scaler, and the Font Test windows. */
    .ov_scale __overlay_region : AT(LOADADDR(.ov_editor) + SIZEOF(.ov_editor)) {
        */fonttools/scale_dialog.cpp.o(.text .text.*)
        */fonttools/scaler.cpp.o(.text .text.*)
        */fonttools/font_test.cpp.o(.text .text.*)
    }
    __overlay_images_end = LOADADDR(.ov_scale) + SIZEOF(.ov_scale);
    __ov_info_lma = LOADADDR(.ov_info);
    __ov_info_size = SIZEOF(.ov_info);
    __ov_files_lma = LOADADDR(.ov_files);
    __ov_files_size = SIZEOF(.ov_files);
    __ov_install_lma = LOADADDR(.ov_install);
    __ov_install_size = SIZEOF(.ov_install);
    __ov_kbd_lma = LOADADDR(.ov_kbd);
    __ov_kbd_size = SIZEOF(.ov_kbd);
    __ov_editor_lma = LOADADDR(.ov_editor);
    __ov_editor_size = SIZEOF(.ov_editor);
    __ov_scale_lma = LOADADDR(.ov_scale);
    __ov_scale_size = SIZEOF(.ov_scale);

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

/* An overlay may use the resident code, never another overlay's. */
NOCROSSREFS(.ov_info .ov_files .ov_install .ov_kbd .ov_editor .ov_scale)

ASSERT(__code_size <= SEGMENT_BUDGET, "code segment over its budget of 56 KB")
ASSERT(__code_words <= 0xFFFF, "code and overlay images past 128 KB: the start-up check sum counts words in CX")
ASSERT(SIZEOF(.ov_info) <= OVERLAY_REGION_SIZE, "overlay 1 (information screens) larger than its region")
ASSERT(SIZEOF(.ov_files) <= OVERLAY_REGION_SIZE, "overlay 2 (file dialogs) larger than its region")
ASSERT(SIZEOF(.ov_install) <= OVERLAY_REGION_SIZE, "overlay 3 (installer) larger than its region")
ASSERT(SIZEOF(.ov_kbd) <= OVERLAY_REGION_SIZE, "overlay 4 (keyboard tools) larger than its region")
ASSERT(SIZEOF(.ov_editor) <= OVERLAY_REGION_SIZE, "overlay 5 (Font Editor) larger than its region")
ASSERT(SIZEOF(.ov_scale) <= OVERLAY_REGION_SIZE, "overlay 6 (Scale Font, font tests) larger than its region")
ASSERT(__bss_end <= SEGMENT_BUDGET, "data segment (data, bss, stack) over its budget of 56 KB")
ASSERT(SIZEOF(.init_array) == 0, "a global constructor would never run")
