// Object files on disk: whether one is there, and writing a far block into one. A user's
// file is only looked at (its attributes read, or opened for reading), never changed to
// test it.
#pragma once
#include <stdint.h>

#include "platform/platform.h"

namespace lib {

enum class FileState : uint8_t { missing, present, read_only };
FileState file_state(const char* path);

// Creates the file, or cuts an existing one to nothing, and writes n bytes; false when it
// cannot be created (a name with wildcards never is) or not all bytes were written.
bool write_file(const char* path, FarPtr data, uint16_t n);
// Writes n bytes behind the end of an existing file. A failed or short write cuts the file
// back to its old length, so a full disk never leaves part of the block behind.
bool append_file(const char* path, FarPtr data, uint16_t n);

// The name part of a path: what follows its last ':' or '\'.
const char* name_part(const char* path);

}  // namespace lib
