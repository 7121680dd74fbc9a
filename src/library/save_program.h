// Save Changes: the program file written anew from the code segment, the image copy with
// the live settings block, and the library store.
#pragma once
#include <stdint.h>

namespace lib {

// Writes a complete new file beside the program and puts it in the program's place only
// when it is complete; the old file is kept on any failure. True when saved.
bool save_program_file(const char* program_path);

// Bytes of the file save_program_file writes for the present library.
uint32_t program_file_size();

}  // namespace lib
