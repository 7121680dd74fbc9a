// Start-up check of the library store against the program file.
#include "library/store_check.h"

#include "library/program_file.h"
#include "library/store.h"
#include "platform/memory_map.h"
#include "platform/services.h"

namespace lib {

namespace {

uint8_t store_byte(const void*, uint32_t pos) { return (store_start() + pos).read8(); }

// The header and size of the file; the bytes behind the page counts, when the file holds
// no more than a padding's worth of them, go to their place in the store.
bool measure(const char* path, LibraryFile& f) {
    svc::DosResult h = svc::dos_open_read(path);
    if (!h.ok) return false;
    uint8_t header[progfile::HEADER_SIZE];
    svc::DosResult got = svc::dos_read(h.value, header, sizeof header);
    bool ok = got.ok && got.value == sizeof header &&
              svc::dos_seek(h.value, 2, 0, f.file_size);
    f.header_size = progfile::header_file_size(header);
    uint32_t from = f.header_size - f.library_offset, more = f.file_size - f.header_size;
    uint32_t at;
    // A header longer than the file makes `more` wrap and reads nothing; a failed read
    // leaves what was in the store, which the check then finds wrong.
    if (ok && f.header_size > f.library_offset && more <= MAX_PADDING && from + more <= f.capacity &&
        svc::dos_seek(h.value, 0, f.header_size, at)) {
        FarPtr to = store_start() + from;
        svc::dos_read_far(h.value, to.seg(), to.off(), uint16_t(more));
    }
    svc::dos_close(h.value);
    return ok;
}

}  // namespace

CheckResult overlaid::check_store_against(const char* program_path) {
    LibraryFile f{};
    f.library_offset = memory_map::library_file_offset();
    f.capacity = memory_map::library_capacity();
    f.measured = program_path && measure(program_path, f);
    if (!f.measured) f.file_size = f.header_size = f.library_offset + f.capacity;
    return check_library(store_byte, nullptr, f);
}

}  // namespace lib
