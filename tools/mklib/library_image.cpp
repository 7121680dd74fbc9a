// The shipped library's objects, names, kinds and marks.
#include "mklib/library_image.h"

#include "library/format.h"

namespace mklib {
namespace {

void put16(std::vector<uint8_t>& out, unsigned value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void put_name(std::vector<uint8_t>& out, const data::ObjectName& name) {
    out.insert(out.end(), name.bytes, name.bytes + lib::NAME_SIZE);
}

}  // namespace

void append_record(std::vector<uint8_t>& library, uint8_t kind, const std::vector<uint8_t>& payload) {
    put16(library, unsigned(payload.size()));
    library.push_back(kind);
    library.insert(library.end(), payload.begin(), payload.end());
}

std::vector<uint8_t> font_payload(const data::ObjectName& name, const psf::GlyphSet& glyphs) {
    std::vector<uint8_t> p;
    put_name(p, name);
    put16(p, glyphs.height);
    p.insert(p.end(), glyphs.glyphs.begin(), glyphs.glyphs.end());
    return p;
}

std::vector<uint8_t> build_shipped_library(const ShippedInputs& in) {
    std::vector<uint8_t> library;
    append_record(library, lib::KIND_HELP_FONT,
                  font_payload(data::make_name("8x8 Help Font   "), in.help_font));

    for (const data::NamedLayout* layout : data::shipped_layouts) {
        std::vector<uint8_t> p;
        put_name(p, layout->name);
        p.insert(p.end(), layout->body.bytes, layout->body.bytes + lib::LAYOUT_BODY);
        append_record(library, uint8_t(lib::KIND_LAYOUT | (layout->marked ? lib::KIND_MARKED : 0)), p);
    }

    // The 8x8 and 8x16 fonts go to the driver as shipped; 8x14 (EGA) is left to the user.
    append_record(library, lib::KIND_FONT | lib::KIND_MARKED,
                  font_payload(data::make_name("Vesk:8x08       "), in.font8));
    append_record(library, lib::KIND_FONT, font_payload(data::make_name("Vesk:8x14       "), in.font14));
    append_record(library, lib::KIND_FONT | lib::KIND_MARKED,
                  font_payload(data::make_name("Vesk:8x16       "), in.font16));

    // The help text is the last object, so objects the user adds are saved behind it.
    std::vector<uint8_t> help;
    put_name(help, data::make_name("Vesk HelpText!!!"));
    help.insert(help.end(), in.help_records.begin(), in.help_records.end());
    append_record(library, lib::KIND_HELP_TEXT, help);

    put16(library, 0);
    return library;
}

}  // namespace mklib
