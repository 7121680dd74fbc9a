// DOS drives, directories and files for the simulated PC: canonical names (60h), find first
// and next (1Ah, 4Eh, 4Fh), attributes (4300h, 4301h), files by handle (3Ch, 3Dh, 3Eh, 3Fh,
// 40h, 42h, 5Bh), delete (41h), rename (56h) and the drive services (32h, 4408h, 440Fh). A
// drive that exists but is not ready raises a critical error through the INT 24h vector, as
// DOS does when a disk is missing. It follows DOS's rules where DOSBox is lax: read-only
// files cannot be opened for writing, truncated or deleted, and names of files or
// directories cannot be created or renamed over.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/fake_bios.h"

namespace sim {

struct FakeDosFiles {
    struct Node {
        std::string path;  // canonical: "C:\DIR\NAME.EXT"
        uint8_t attributes;
        uint16_t time, date;
        std::vector<uint8_t> data;
    };
    std::vector<Node> nodes;  // in directory order, as find lists them
    std::string drives = "C";  // letters of the drives that exist
    std::string unready;       // of those, the ones whose disk cannot be read
    char current_drive = 'C';
    std::string current_dir;   // of the current drive, without drive and leading '\'
    uint32_t disk_free = 1u << 24;
    bool expand_stars = true;  // truename turns '*' into '?'s, as MS-DOS does (DOSBox does not)
    // Find lists a directory's entries, "." and ".." among them, in byte order of their
    // names (so "!!!" comes before ".."), as a host directory in DOSBox may list them;
    // otherwise in directory order with "." and ".." first, as DOS lists a disk.
    bool name_order = false;
    // Files that refuse to be opened for writing although their attributes say nothing:
    // how DOSBox shows a host file it cannot write (canonical paths).
    std::vector<std::string> host_read_only;
    std::string fail_rename_from;  // a rename of a path containing this fails

    std::vector<uint16_t> calls;             // AX of every call served
    std::vector<std::string> attribute_sets; // paths given to AX=4301h
    std::vector<uint8_t> critical_answers;   // what the INT 24h handler answered
    std::vector<uint8_t> logical_drives;     // drives given to AX=440Fh

    static constexpr uint16_t DATE_2001_02_03 = (21 << 9) | (2 << 5) | 3;

    // Serves its functions through the BIOS's extra DOS hook (others pass on).
    void attach(FakeBios& bios);
    void add_dir(const std::string& path, uint16_t date = DATE_2001_02_03, uint16_t time = 0);
    void add_file(const std::string& path, std::vector<uint8_t> data, uint8_t attributes = 0x20,
                  uint16_t date = DATE_2001_02_03, uint16_t time = 0);
    Node* find(const std::string& canonical_path);
    std::vector<uint8_t>* data(const std::string& path);  // nullptr when there is no such file
    size_t open_handles() const { return handles.size(); }

    bool serve(Regs& r);

    // Canonical form of a path, or "" when DOS would refuse it.
    std::string canonical(const std::string& path) const;

  private:
    struct Handle {
        std::string path;
        uint32_t position;
        bool write;
    };
    std::vector<std::pair<uint16_t, Handle>> handles;
    void* dta = nullptr;
    std::vector<Node> found;  // what the last find first found, and where next goes on
    size_t next_match = 0;
    bool ready(char drive);
    bool critical_error(char drive);   // true when the handler answered Fail
    void fill_dta(const Node& n);
};

}  // namespace sim
