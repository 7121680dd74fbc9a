// Save Changes: the program file written anew from the code segment, the image copy with
// the live settings block, and the library store.
#pragma once
#include <stdint.h>

namespace lib {

enum class SaveResult : uint8_t { saved, read_only, failed };

// Writes a complete new file beside the program and puts it in the program's place only
// when it is complete; the old file is kept on any failure, and a read-only one is not
// touched at all. The new file gets the old one's attributes. Temporary files are created
// only under names nothing has, so no other file is ever overwritten or deleted.
SaveResult save_program_file(const char* program_path);
namespace overlaid {
SaveResult save_program_file(const char* program_path);  // in the file dialogs' overlay, behind the gate
}

// Bytes of the file save_program_file writes for the present library.
uint32_t program_file_size();

}  // namespace lib
