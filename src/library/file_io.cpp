// Object files on disk.
#include "library/file_io.h"

#include "platform/services.h"

namespace lib {

namespace {
constexpr uint16_t ATTR_READ_ONLY = 0x01;

bool write_all(uint16_t handle, FarPtr data, uint16_t n) {
    svc::DosResult w = svc::dos_write_far(handle, data.seg(), data.off(), n);
    return w.ok && w.value == n;
}
}  // namespace

FileState file_state(const char* path) {
    svc::DosResult a = svc::dos_get_attributes(path);
    if (!a.ok) return FileState::missing;
    return a.value & ATTR_READ_ONLY ? FileState::read_only : FileState::present;
}

bool write_file(const char* path, FarPtr data, uint16_t n) {
    // A mask is no name to create (some DOS versions would make a file called "*.KBD").
    for (const char* p = name_part(path); *p; ++p)
        if (*p == '*' || *p == '?') return false;
    svc::DosResult f = svc::dos_create(path);
    if (!f.ok) return false;
    bool ok = write_all(f.value, data, n);
    return svc::dos_close(f.value) && ok;
}

bool append_file(const char* path, FarPtr data, uint16_t n) {
    svc::DosResult f = svc::dos_open_write(path);
    if (!f.ok) return false;
    uint32_t end, at;
    bool seek = svc::dos_seek(f.value, 2, 0, end);
    bool ok = seek && write_all(f.value, data, n);
    if (seek && !ok && svc::dos_seek(f.value, 0, end, at))
        svc::dos_write(f.value, nullptr, 0);  // a write of 0 bytes cuts the file off here
    return svc::dos_close(f.value) && ok;
}

const char* name_part(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == ':') name = p + 1;
    return name;
}

}  // namespace lib
