// Segments of the far regions, from the paragraphs the linker script defines.
#include "platform/memory_map.h"

extern "C" char __scratch_screen_para[], __image_copy_para[], __macro_store_para[],
    __work_region_para[], __file_list_para[], __save_stack_para[], __library_para[], __library_capacity_paras[],
    __data_init_paras[], __code_paras[], MACRO_STORE_PARAS[], SAVE_STACK_PARAS[], __need_paras[];

namespace {
uint16_t para(const char* sym) { return uint16_t(reinterpret_cast<uintptr_t>(sym)); }
}  // namespace

namespace memory_map {
uint16_t load_segment() { return uint16_t(platform::psp_segment() + 0x10); }
uint16_t scratch_screen() { return load_segment() + para(__scratch_screen_para); }
uint16_t image_copy() { return load_segment() + para(__image_copy_para); }
uint16_t image_copy_paras() { return para(__data_init_paras); }
uint16_t macro_store() { return load_segment() + para(__macro_store_para); }
uint16_t macro_store_size() { return uint16_t(para(MACRO_STORE_PARAS) * 16); }
uint16_t work_region() { return load_segment() + para(__work_region_para); }
uint16_t file_list() { return load_segment() + para(__file_list_para); }
uint16_t save_stack() { return load_segment() + para(__save_stack_para); }
uint16_t save_stack_size() { return uint16_t(para(SAVE_STACK_PARAS) * 16); }
uint16_t library_store() { return load_segment() + para(__library_para); }
uint32_t library_capacity() { return uint32_t(para(__library_capacity_paras)) * 16; }
uint32_t run_paras() { return 0x10 + uint32_t(para(__need_paras)); }
uint32_t library_file_offset() {
    return 32 + (uint32_t(para(__code_paras)) + para(__data_init_paras)) * 16;
}
}  // namespace memory_map
