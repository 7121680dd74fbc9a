// The library store, as the start-up code moved it there, checked against the program file.
#pragma once
#include "library/file_check.h"

namespace lib {

// Reads the program file's header and size (and the few bytes behind the header's page
// counts, which DOS did not load, into the store behind the rest) and checks the store as
// the library part of that file. A path that cannot be read leaves only the records to check.
CheckResult check_store_against(const char* program_path);
namespace overlaid {
CheckResult check_store_against(const char* program_path);  // in the installer's overlay, behind the gate
}

}  // namespace lib
