// A VESK.EXE held in memory: its checked image, settings block and library objects, and the
// bytes of the file written back as the program's own Save Changes writes it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/settings_block.h"
#include "library/format.h"
#include "library/program_file.h"

namespace vesktool {

using Bytes = std::vector<uint8_t>;
using Name = std::string;  // always 16 code page 866 bytes, blank padded

struct Object {
    uint8_t kind;   // kind byte, mark bit included
    Bytes payload;  // name first for every kind but the block clipboard

    uint8_t type() const { return kind & lib::KIND_TYPE_MASK; }
    bool marked() const { return kind & lib::KIND_MARKED; }
    bool is_font_or_layout() const { return type() == lib::KIND_FONT || type() == lib::KIND_LAYOUT; }
    Name name() const { return Name(payload.begin(), payload.begin() + lib::NAME_SIZE); }
    uint16_t font_height() const { return uint16_t(payload[16] | payload[17] << 8); }
};

// Library store reserved by the DOS program (0x3000 paragraphs): a larger library would not
// be loaded whole.
constexpr size_t LIBRARY_CAPACITY = 0x3000 * 16;

struct LoadResult {
    bool ok = false;
    std::string error;  // why the file is refused
};

class ProgramFile {
public:
    // Checks a program file's bytes and takes them apart; refuses foreign or damaged files.
    LoadResult load(const Bytes& file);
    // The whole file: fresh header, the image with the settings block, the library records
    // and the terminator.
    Bytes bytes() const;

    std::vector<Object>& objects() { return objects_; }
    const std::vector<Object>& objects() const { return objects_; }
    data::SettingsBlock settings() const;
    void set_settings(const data::SettingsBlock& s);

    size_t count(uint8_t type) const;
    size_t library_size() const;  // records and terminator

    // Position of objects()[object] among the objects of its kind, from 0.
    size_t kind_index(size_t object) const;

private:
    progfile::ImageLocator locator_{};
    Bytes image_;  // file offsets 0 .. library offset; the header is rewritten on output
    std::vector<Object> objects_;
};

const char* kind_name(uint8_t type);

}  // namespace vesktool
