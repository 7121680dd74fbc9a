// Segments of the program's far memory regions. Their order is fixed; where they start
// follows from the size of the program (DOS build) or from the simulated PC (host build).
#pragma once
#include "platform/platform.h"

namespace memory_map {
// The load segment (program prefix + 10h): the code segment, where the load module starts.
uint16_t load_segment();
// Bytes of the scratch screen region (SCRATCH_SCREEN_PARAS in vesk.ld, the same in the host
// build): a screen image for the slides, the information screens' work area.
constexpr uint16_t SCRATCH_SCREEN_BYTES = 0xA000;
uint16_t scratch_screen();      // screen image for slides and saved screens
uint16_t image_copy();          // the initialised data as loaded, for writing the file back
uint16_t image_copy_paras();
uint16_t macro_store();
uint16_t macro_store_size();    // bytes
uint16_t work_region();         // Default Font record at 0, scratch glyph set at 0x2000
uint16_t file_list();           // the file selector's directory entries
uint16_t save_stack();          // the saved backgrounds of open windows
uint16_t save_stack_size();     // bytes
uint16_t library_store();       // the object library, may pass 64 KB
uint32_t library_capacity();    // bytes the store may hold
uint32_t library_file_offset(); // where the library starts in the program file
uint32_t run_paras();           // paragraphs from the program prefix to the library store's end
}  // namespace memory_map
