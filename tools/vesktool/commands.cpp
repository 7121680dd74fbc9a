// Command dispatch, object lookup, listing, export, pictures and the changes, each written back
// safely.
#include "vesktool/commands.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <map>

#include "kbdtools/key_names.h"
#include "mklib/help_text.h"
#include "psf/psf.h"
#include "vesktool/cpi_export.h"
#include "vesktool/files.h"
#include "vesktool/gzip.h"
#include "vesktool/layout_import.h"
#include "vesktool/picture.h"
#include "vesktool/png.h"
#include "vesktool/program.h"
#include "vesktool/settings.h"
#include "vesktool/xkb_keys.h"

namespace vesktool {
namespace {

const char* const USAGE =
    "usage: vesktool COMMAND ARGUMENTS...\n"
    "Inspects and changes the fonts, keyboard layouts and settings kept inside VESK.EXE.\n"
    "\n"
    "  list FILE                      objects of the library and the settings\n"
    "  extract FILE OBJECT OUT        write a font as .fnt, a layout as .kbd\n"
    "  export FILE OBJECT OUT.psf     write a font as a PSF console font\n"
    "  export-cpi FILE OUT.CPI        write the 8x8, 8x14, 8x16 fonts as a DOS code-page file\n"
    "  show FILE OBJECT --png OUT.png draw a font's glyph table or a layout's keyboard\n"
    "  add FILE IN                    add a .fnt, .kbd, PSF or code-page (.cpi) file\n"
    "  add-layout FILE LAYOUT[(VARIANT)]  add a layout of the X keyboard database\n"
    "  delete FILE OBJECT             remove a font or layout\n"
    "  rename FILE OBJECT NAME        give a font or layout another name\n"
    "  mark FILE OBJECT               select a font or layout for the driver\n"
    "  unmark FILE OBJECT             leave it out of the driver\n"
    "  set FILE OPTION VALUE          change a Driver, Setup or Help menu option\n"
    "  hotkey FILE ACTION KEYS        change a global hot key\n"
    "  helptext FILE HELP.txt         put another help text (the English one, say) in place\n"
    "\n"
    "OBJECT is an object's name or its number in the list. \"vesktool COMMAND --help\"\n"
    "explains a command. Exit status: 0 done, 1 refused (nothing written), 2 wrong usage.\n";

struct Context {
    std::vector<std::string> args;
    std::map<std::string, std::string> opts;             // the last value of each option
    std::map<std::string, std::vector<std::string>> all;  // every value of each option, in order
    std::ostream& out;
    std::ostream& err;
    ProgramFile program;

    int refuse(const std::string& why) {
        err << "vesktool: " << why << "\n";
        return EXIT_REFUSED;
    }
    int wrong_usage(const std::string& why) {
        err << "vesktool: " << why << "\n";
        return EXIT_USAGE;
    }
    const std::string& file() const { return args[0]; }
};

bool open_program(Context& c) {
    ReadResult r = read_whole_file(c.file());
    if (!r.ok) {
        c.refuse(r.error);
        return false;
    }
    LoadResult l = c.program.load(r.bytes);
    if (!l.ok) {
        c.refuse(c.file() + ": " + l.error);
        return false;
    }
    return true;
}

// Writes the changed program back, after checking that the new bytes load as a program file.
int save_program(Context& c) {
    Bytes bytes = c.program.bytes();
    ProgramFile check;
    LoadResult l = check.load(bytes);
    if (!l.ok) return c.refuse(c.file() + ": not written, the result would be refused: " + l.error);
    if (c.program.library_size() > LIBRARY_CAPACITY)
        return c.refuse(c.file() + ": not written, the library would need " +
                        std::to_string(c.program.library_size()) + " bytes, the program holds " +
                        std::to_string(LIBRARY_CAPACITY));
    WriteResult w = write_file_safely(c.file(), bytes, true);
    if (!w.ok) return c.refuse(w.error);
    return EXIT_OK;
}

std::string quoted(const Object& o) { return "\"" + name_text(o.name()) + "\""; }

// An object by name (trailing blanks may be left out) or by its number in the list.
struct Lookup {
    bool ok = false;
    size_t index = 0;
};
Lookup find_object(Context& c, const std::string& what) {
    auto& objs = c.program.objects();
    NameResult n = object_name(what, lib::NAME_SIZE, false);
    std::vector<size_t> hits;
    if (n.ok)
        for (size_t i = 0; i < objs.size(); ++i)
            if (objs[i].type() != lib::KIND_CLIPBOARD && objs[i].name() == n.name) hits.push_back(i);
    if (hits.size() == 1) return {true, hits[0]};
    if (hits.size() > 1) {
        c.refuse("\"" + what + "\" names objects " + std::to_string(hits[0] + 1) + " and " +
                 std::to_string(hits[1] + 1) + "; give the number");
        return {};
    }
    if (!what.empty() && what.find_first_not_of("0123456789") == std::string::npos) {
        unsigned long k = std::strtoul(what.c_str(), nullptr, 10);
        if (k >= 1 && k <= objs.size()) return {true, size_t(k - 1)};
        c.refuse("there is no object " + what + "; the library has " + std::to_string(objs.size()));
        return {};
    }
    c.refuse(c.file() + ": no object named \"" + what + "\"");
    return {};
}

// Lookup of a font or layout, the objects that can be changed.
Lookup find_editable(Context& c, const std::string& what, const char* verb) {
    Lookup l = find_object(c, what);
    if (l.ok && !c.program.objects()[l.index].is_font_or_layout()) {
        const Object& o = c.program.objects()[l.index];
        c.refuse("object " + std::to_string(l.index + 1) + " is the " + kind_name(o.type()) +
                 "; only fonts and layouts can be " + verb);
        return {};
    }
    return l;
}

// The object (other than `except`) of the same kind with this name, if any.
const Object* same_name(const ProgramFile& p, uint8_t type, const Name& name, const Object* except) {
    for (const Object& o : p.objects())
        if (&o != except && o.type() == type && o.name() == name) return &o;
    return nullptr;
}

// A packed file is unpacked in memory up to this size; no font or code-page file comes near it.
constexpr size_t MAX_UNPACKED = 8 << 20;

const char* kind_word(uint8_t type) { return type == lib::KIND_LAYOUT ? "layouts" : "fonts"; }

// ---- list

int cmd_list(Context& c) {
    if (!open_program(c)) return EXIT_REFUSED;
    const ProgramFile& p = c.program;
    char line[160];
    c.out << c.file() << ": " << p.objects().size() << " objects, " << p.count(lib::KIND_LAYOUT)
          << " layouts and " << p.count(lib::KIND_FONT) << " fonts (18 of each at most)\n";
    c.out << "   #  kind       marked  name                size\n";
    for (size_t i = 0; i < p.objects().size(); ++i) {
        const Object& o = p.objects()[i];
        std::string size;
        if (o.type() == lib::KIND_FONT || o.type() == lib::KIND_HELP_FONT)
            size = "8x" + std::to_string(o.font_height());
        else if (o.type() == lib::KIND_LAYOUT)  // the name and the 106 bytes of a .kbd entry
            size = std::to_string(o.payload.size()) + "-byte record (106 in a .kbd file)";
        else
            size = std::to_string(o.payload.size()) + "-byte record";
        std::string name = o.type() == lib::KIND_CLIPBOARD ? "" : quoted(o);
        // Width by characters, not bytes: names may hold Cyrillic letters.
        size_t chars = 0;
        for (char ch : name) chars += (uint8_t(ch) & 0xC0) != 0x80;
        name.append(chars < 18 ? 18 - chars : 0, ' ');
        std::snprintf(line, sizeof line, "%4zu  %-10s %-6s  ", i + 1, kind_name(o.type()), o.marked() ? "yes" : "");
        c.out << line << name << "  " << size << "\n";
    }

    data::SettingsBlock s = p.settings();
    c.out << "\nOptions\n";
    for (const OptionInfo& o : options()) {
        std::snprintf(line, sizeof line, "  %-20s %s\n", o.name, option_value_text(o, s).c_str());
        c.out << line;
    }
    std::snprintf(line, sizeof line, "  %-20s 0x%04X (stored, not acted on)\n", "Placement", s.placement);
    c.out << line;

    c.out << "\nGlobal hot keys\n";
    for (size_t i = 0; i < data::GLOBAL_HOTKEY_COUNT; ++i) {
        std::snprintf(line, sizeof line, "  %-20s %s\n", hotkey_actions()[i],
                      key_sequence_text(s.global_hotkeys[i]).c_str());
        c.out << line;
    }

    c.out << "\nSelectors\n";
    auto current = [&](const char* label, uint8_t type, uint8_t index) {
        std::string what = "New entry";
        size_t k = 0;
        for (const Object& o : p.objects())
            if (o.type() == type && k++ == index) what = quoted(o);
        if (index > p.count(type)) what = "past the New entry";
        std::snprintf(line, sizeof line, "  %-20s %u (%s)\n", label, index, what.c_str());
        c.out << line;
    };
    current("Current layout", lib::KIND_LAYOUT, s.current_layout);
    current("Current font", lib::KIND_FONT, s.current_font);
    return EXIT_OK;
}

// ---- extract

int cmd_extract(Context& c) {
    if (!open_program(c)) return EXIT_REFUSED;
    Lookup l = find_object(c, c.args[1]);
    if (!l.ok) return EXIT_REFUSED;
    const Object& o = c.program.objects()[l.index];
    Bytes out;
    if (o.type() == lib::KIND_LAYOUT)
        out.assign(o.payload.begin() + lib::NAME_SIZE, o.payload.end());
    else if (o.type() == lib::KIND_FONT || o.type() == lib::KIND_HELP_FONT)
        out.assign(o.payload.begin() + lib::FONT_HEADER, o.payload.end());
    else
        return c.refuse("object " + std::to_string(l.index + 1) + " is the " + kind_name(o.type()) +
                        "; only fonts and layouts can be extracted");
    WriteResult w = write_file_safely(c.args[2], out, c.opts.count("--force"));
    if (!w.ok) return c.refuse(w.error);
    c.out << "wrote " << kind_name(o.type()) << " " << quoted(o) << " to " << c.args[2] << " ("
          << out.size() << " bytes)\n";
    return EXIT_OK;
}

// ---- add

// A number from `lo` to `hi` given with an option, or -1 when the option is absent.
struct Number {
    bool ok = true;
    int value = -1;
};
Number option_number(Context& c, const char* option, int lo, int hi) {
    Number n;
    auto it = c.opts.find(option);
    if (it == c.opts.end()) return n;
    const std::string& v = it->second;
    char* end = nullptr;
    long k = v.empty() ? -1 : std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end || k < lo || k > hi) {
        c.wrong_usage(std::string(option) + " takes a number from " + std::to_string(lo) + " to " +
                      std::to_string(hi) + ", not \"" + v + "\"");
        return {false, -1};
    }
    n.value = int(k);
    return n;
}

int cmd_add(Context& c) {
    Number page = option_number(c, "--codepage", 1, 65535);
    Number height = option_number(c, "--height", lib::MIN_FONT_HEIGHT, lib::MAX_FONT_HEIGHT);
    if (!page.ok || !height.ok) return EXIT_USAGE;
    ReadResult in = read_whole_file(c.args[1]);
    if (!in.ok) return c.refuse(in.error);
    if (is_gzip(in.bytes)) {
        Unpacked u = gunzip(in.bytes, MAX_UNPACKED);
        if (!u.ok) return c.refuse(c.args[1] + ": " + u.error);
        in.bytes = std::move(u.bytes);
    }
    bool cpi = is_code_page_file(c.args[1], in.bytes);
    bool list = c.opts.count("--list");
    std::string ext = extension(base_name(c.args[1]));
    bool psf = !cpi && ext != ".fnt" && ext != ".kbd";
    if (!cpi && (list || height.value >= 0 || (page.value >= 0 && !psf)))
        return c.wrong_usage("--list and --height are for code-page (.cpi) files, --codepage for them and PSF "
                             "fonts; " + c.args[1] + " is neither");
    if (list) {
        Listing l = list_code_page_file(c.args[1], in.bytes);
        if (!l.ok) return c.refuse(l.error);
        c.out << l.text;
        return EXIT_OK;
    }
    if (!open_program(c)) return EXIT_REFUSED;
    Incoming inc = objects_from_file(c.args[1], in.bytes, c.opts.count("--name") ? c.opts["--name"] : "",
                                     CpiChoice{page.value, height.value});
    if (!inc.ok) return c.refuse(inc.error);
    ProgramFile& p = c.program;
    uint8_t type = inc.objects[0].type();
    size_t have = p.count(type);
    if (have + inc.objects.size() > lib::MAX_OBJECTS_PER_KIND)
        return c.refuse(c.file() + " has " + std::to_string(have) + " " + kind_word(type) + "; " +
                        c.args[1] + " brings " + std::to_string(inc.objects.size()) +
                        ", and 18 is the most the program takes");
    for (const Object& o : inc.objects)
        if (same_name(p, type, o.name(), nullptr))
            return c.refuse(c.file() + " has a " + kind_name(type) + " named " + quoted(o) +
                            " already; add it under another name with --name");
    std::string filled;
    if (!inc.missing.empty()) filled = fill_missing(inc.objects[0], inc.missing, p.objects());
    size_t first = p.objects().size();
    for (Object& o : inc.objects) p.objects().push_back(std::move(o));
    if (int e = save_program(c)) return e;
    for (size_t i = first; i < p.objects().size(); ++i) {
        const Object& o = p.objects()[i];
        c.out << "added " << kind_name(o.type()) << " " << quoted(o);
        if (o.type() == lib::KIND_FONT) c.out << " (8x" << o.font_height() << ")";
        c.out << " as object " << i + 1 << "\n";
    }
    if (!inc.missing.empty())
        c.out << inc.missing.size() << (inc.missing.size() == 1 ? " code" : " codes") << " of code page 866 "
              << (inc.missing.size() == 1 ? "has" : "have") << " no glyph in " << c.args[1] << ", "
              << (filled.empty() ? "left blank" : "taken from " + filled) << ": " << code_list(inc.missing) << "\n";
    return EXIT_OK;
}

// ---- add-layout

// Of the 94 characters of a layout body at least this many must be in code page 866: a
// layout with more blanks than characters is no use to type with.
constexpr size_t MIN_MAPPED = BODY_KEYS;

int list_xkb_layout(Context& c) {
    XkbName n = parse_xkb_name(c.args[0]);
    if (!n.ok) return c.wrong_usage(n.error);
    if (!n.variant.empty())
        return c.wrong_usage("--list takes a layout without a variant (\"" + n.layout + "\"); it lists the variants");
    XkbVariants v = xkb_variants(n.layout);
    if (!v.ok) return c.refuse(v.error);
    if (v.list.empty()) {
        XkbKeys k = read_xkb_keys(n.layout, "");
        return c.refuse(n.layout + ": " + (k.ok ? "libxkbcommon's registry lists no such layout" : k.error));
    }
    c.out << n.layout << ": " << v.list.size() << " layouts in libxkbcommon's registry; of the 94 characters of "
          << "each, how many code page 866 holds\n";
    char line[160];
    for (const XkbVariant& var : v.list) {
        XkbKeys k = read_xkb_keys(n.layout, var.variant);
        std::string count = k.ok ? std::to_string(import_layout_body(k.keys, nullptr).mapped) : "--";
        std::snprintf(line, sizeof line, "  %-28s %3s  ", xkb_name_text(n.layout, var.variant).c_str(), count.c_str());
        c.out << line << var.description << (k.ok ? "" : " (does not compile)") << "\n";
    }
    return EXIT_OK;
}

int cmd_add_layout(Context& c) {
    if (c.opts.count("--list")) return list_xkb_layout(c);
    XkbName n = parse_xkb_name(c.args[1]);
    if (!n.ok) return c.wrong_usage(n.error);
    if (!open_program(c)) return EXIT_REFUSED;
    ProgramFile& p = c.program;
    if (p.count(lib::KIND_LAYOUT) >= lib::MAX_OBJECTS_PER_KIND)
        return c.refuse(c.file() + " has " + std::to_string(p.count(lib::KIND_LAYOUT)) +
                        " layouts, and 18 is the most the program takes");
    size_t need = p.library_size() + lib::RECORD_HEADER + lib::LAYOUT_PAYLOAD;
    if (need > LIBRARY_CAPACITY)
        return c.refuse(c.file() + ": the library would need " + std::to_string(need) + " bytes, the program holds " +
                        std::to_string(LIBRARY_CAPACITY));
    std::string xkb_name = xkb_name_text(n.layout, n.variant);
    bool named = c.opts.count("--name");
    NameResult name = object_name(named ? c.opts["--name"] : xkb_name, lib::NAME_SIZE, !named);
    if (!name.ok) return c.refuse(name.error);
    if (const Object* twin = same_name(p, lib::KIND_LAYOUT, name.name, nullptr))
        return c.refuse(c.file() + " has a layout named " + quoted(*twin) +
                        " already; add it under another name with --name");

    const Object* source = nullptr;
    if (c.opts.count("--settings-from")) {
        Lookup l = find_object(c, c.opts["--settings-from"]);
        if (!l.ok) return EXIT_REFUSED;
        source = &p.objects()[l.index];
        if (source->type() != lib::KIND_LAYOUT)
            return c.refuse("object " + std::to_string(l.index + 1) + " is the " + kind_name(source->type()) +
                            "; --settings-from takes a layout");
    } else {
        for (const Object& o : p.objects())
            if (!source && o.type() == lib::KIND_LAYOUT) source = &o;
    }

    XkbKeys keys = read_xkb_keys(n.layout, n.variant);
    if (!keys.ok) return c.refuse(xkb_name + ": " + keys.error);
    Bytes settings;
    if (source) settings.assign(source->payload.begin() + lib::NAME_SIZE, source->payload.end());
    ImportedBody imported = import_layout_body(keys.keys, source ? &settings : nullptr);
    if (imported.mapped < MIN_MAPPED)
        return c.refuse(xkb_name + ": only " + std::to_string(imported.mapped) +
                        " of its 94 characters are in code page 866, fewer than half; not added");
    std::string from = source ? quoted(*source) : std::string("none: reset settings");
    Object o{lib::KIND_LAYOUT, Bytes(name.name.begin(), name.name.end())};
    o.payload.insert(o.payload.end(), imported.body.begin(), imported.body.end());
    p.objects().push_back(std::move(o));
    if (int e = save_program(c)) return e;
    c.out << "added layout " << quoted(p.objects().back()) << " as object " << p.objects().size() << " from "
          << xkb_name << ", its settings from " << from << "\n";
    if (imported.blank_keys.empty()) {
        c.out << "every key has both its characters in code page 866\n";
    } else {
        c.out << imported.blank_keys.size() << (imported.blank_keys.size() == 1 ? " key got" : " keys got")
              << " blanks (no code page 866 character):";
        for (size_t i = 0; i < imported.blank_keys.size(); ++i)
            c.out << (i ? ", " : " ") << imported.blank_keys[i];
        c.out << "\n";
    }
    return EXIT_OK;
}

// ---- export, show

bool is_glyph_set(const Object& o) { return o.type() == lib::KIND_FONT || o.type() == lib::KIND_HELP_FONT; }
Glyphs glyphs_of(const Object& o) { return {o.font_height(), o.payload.data() + lib::FONT_HEADER}; }

int cmd_export(Context& c) {
    if (!open_program(c)) return EXIT_REFUSED;
    Lookup l = find_object(c, c.args[1]);
    if (!l.ok) return EXIT_REFUSED;
    const Object& o = c.program.objects()[l.index];
    if (!is_glyph_set(o))
        return c.refuse("object " + std::to_string(l.index + 1) + " is the " + kind_name(o.type()) +
                        "; only fonts can be exported");
    int version = c.opts.count("--psf1") ? 1 : 2;
    Bytes glyphs(o.payload.begin() + lib::FONT_HEADER, o.payload.end());
    Bytes out = psf::write(version, o.font_height(), glyphs,
                           c.opts.count("--unicode") ? cp866_unicode() : psf::UnicodeTable{});
    WriteResult w = write_file_safely(c.args[2], out, c.opts.count("--force"));
    if (!w.ok) return c.refuse(w.error);
    c.out << "wrote " << kind_name(o.type()) << " " << quoted(o) << " to " << c.args[2] << " (PSF" << version
          << ", 256 glyphs of 8x" << o.font_height() << (c.opts.count("--unicode") ? ", code page 866 table" : "")
          << ", " << out.size() << " bytes)\n";
    return EXIT_OK;
}

// The fonts of a code-page file, largest first as DOS files keep them: the first font of
// each height in library order, or the fonts named with --font.
constexpr uint16_t CPI_HEIGHTS[] = {16, 14, 8};

int cpi_slot(uint16_t height) {
    for (int s = 0; s < 3; ++s)
        if (CPI_HEIGHTS[s] == height) return s;
    return -1;
}

int cmd_export_cpi(Context& c) {
    Number page = option_number(c, "--codepage", 1, 65535);
    if (!page.ok) return EXIT_USAGE;
    uint16_t code_page = uint16_t(page.value < 0 ? 866 : page.value);
    if (!open_program(c)) return EXIT_REFUSED;
    const std::vector<Object>& objs = c.program.objects();
    const Object* chosen[3] = {};
    bool named = c.all.count("--font");
    if (named) {
        for (const std::string& what : c.all["--font"]) {
            Lookup l = find_object(c, what);
            if (!l.ok) return EXIT_REFUSED;
            const Object& o = objs[l.index];
            if (o.type() != lib::KIND_FONT)
                return c.refuse("--font " + what + " is the " + kind_name(o.type()) + ", not a font");
            int s = cpi_slot(o.font_height());
            if (s < 0)
                return c.refuse("font " + quoted(o) + " is 8x" + std::to_string(o.font_height()) +
                                "; a code-page file takes fonts of 8x8, 8x14 and 8x16");
            if (chosen[s] && chosen[s] != &o)
                return c.refuse("fonts " + quoted(*chosen[s]) + " and " + quoted(o) + " are both 8x" +
                                std::to_string(o.font_height()) + "; name one font of each height");
            chosen[s] = &o;
        }
    } else {
        for (const Object& o : objs) {
            int s = o.type() == lib::KIND_FONT ? cpi_slot(o.font_height()) : -1;
            if (s >= 0 && !chosen[s]) chosen[s] = &o;
        }
    }
    std::vector<cpi::ExportFont> fonts;
    std::string report;
    for (int s = 0; s < 3; ++s) {
        std::string size = "8x" + std::to_string(CPI_HEIGHTS[s]);
        if (!chosen[s]) {
            report += "  " + size + " left out: " +
                      (named ? "no font of that height named with --font" : c.file() + " has no " + size + " font") +
                      "\n";
            continue;
        }
        const Object& o = *chosen[s];
        fonts.push_back({uint8_t(CPI_HEIGHTS[s]), Bytes(o.payload.begin() + lib::FONT_HEADER, o.payload.end())});
        report += "  " + size + " " + quoted(o) + "\n";
    }
    if (fonts.empty())
        return c.refuse(c.file() + " has no font of 8x8, 8x14 or 8x16; a code-page file holds only those heights");
    const std::string& target = c.args[1];
    Bytes out = cpi::write_font_file(code_page, fonts);
    std::string damage = cpi::check_font_file(out, code_page, fonts);
    if (!damage.empty()) return c.refuse(target + ": not written, the code-page file made would be damaged: " + damage);
    WriteResult w = write_file_safely(target, out, c.opts.count("--force"));
    if (!w.ok) return c.refuse(w.error);
    c.out << "wrote " << target << ": code page " << code_page << ", device EGA, " << fonts.size()
          << (fonts.size() == 1 ? " font" : " fonts") << " (" << out.size() << " bytes)\n"
          << report;
    return EXIT_OK;
}

// The font of the picture's texts: the first 8x16 font, else the help font, else any font.
const Object* text_font(const ProgramFile& p) {
    const Object* help = nullptr;
    const Object* any = nullptr;
    for (const Object& o : p.objects()) {
        if (o.type() == lib::KIND_FONT && o.font_height() == 16) return &o;
        if (o.type() == lib::KIND_HELP_FONT && !help) help = &o;
        if (o.type() == lib::KIND_FONT && !any) any = &o;
    }
    return help ? help : any;
}

int cmd_show(Context& c) {
    if (!c.opts.count("--png")) return c.wrong_usage("show needs --png OUT.png, the picture to write");
    if (!open_program(c)) return EXIT_REFUSED;
    Lookup l = find_object(c, c.args[1]);
    if (!l.ok) return EXIT_REFUSED;
    const ProgramFile& p = c.program;
    const Object& o = p.objects()[l.index];
    const Object* text = text_font(p);
    Picture pic;
    std::string title = o.name().substr(0, o.name().find_last_not_of(' ') + 1);
    if (is_glyph_set(o)) {
        if (c.opts.count("--font")) return c.wrong_usage("--font chooses the glyphs of a layout's keys; " +
                                                         quoted(o) + " is a font");
        pic = font_table(glyphs_of(o), glyphs_of(text ? *text : o), title + "  8x" + std::to_string(o.font_height()));
    } else if (o.type() == lib::KIND_LAYOUT) {
        const Object* keys = text;
        if (c.opts.count("--font")) {
            Lookup f = find_object(c, c.opts["--font"]);
            if (!f.ok) return EXIT_REFUSED;
            keys = &p.objects()[f.index];
            if (!is_glyph_set(*keys)) return c.refuse("--font " + c.opts["--font"] + " is not a font");
        }
        if (!keys) return c.refuse(c.file() + " has no font to draw the keys with");
        pic = keyboard(o.payload.data() + lib::NAME_SIZE, glyphs_of(*keys), glyphs_of(text ? *text : *keys), title);
    } else {
        return c.refuse("object " + std::to_string(l.index + 1) + " is the " + kind_name(o.type()) +
                        "; only fonts and layouts can be shown");
    }
    Bytes png = encode_png(pic);
    const std::string& out = c.opts["--png"];
    WriteResult w = write_file_safely(out, png, c.opts.count("--force"));
    if (!w.ok) return c.refuse(w.error);
    c.out << "drew " << kind_name(o.type()) << " " << quoted(o) << " into " << out << " (" << pic.width << " x "
          << pic.height << " pixels)\n";
    return EXIT_OK;
}

// ---- delete, rename, mark, unmark

int cmd_delete(Context& c) {
    if (!open_program(c)) return EXIT_REFUSED;
    Lookup l = find_editable(c, c.args[1], "deleted");
    if (!l.ok) return EXIT_REFUSED;
    ProgramFile& p = c.program;
    Object gone = p.objects()[l.index];
    p.objects().erase(p.objects().begin() + long(l.index));
    // The selector keeps its cursor index; one past the last object is the New entry.
    data::SettingsBlock s = p.settings();
    uint8_t& cursor = gone.type() == lib::KIND_LAYOUT ? s.current_layout : s.current_font;
    if (cursor > p.count(gone.type())) cursor = uint8_t(p.count(gone.type()));
    p.set_settings(s);
    if (int e = save_program(c)) return e;
    c.out << "deleted " << kind_name(gone.type()) << " " << quoted(gone) << "\n";
    return EXIT_OK;
}

int cmd_rename(Context& c) {
    if (!open_program(c)) return EXIT_REFUSED;
    Lookup l = find_editable(c, c.args[1], "renamed");
    if (!l.ok) return EXIT_REFUSED;
    NameResult n = object_name(c.args[2], lib::NAME_SIZE, false);
    if (!n.ok) return c.refuse(n.error);
    Object& o = c.program.objects()[l.index];
    if (const Object* twin = same_name(c.program, o.type(), n.name, &o))
        return c.refuse(c.file() + " has a " + kind_name(o.type()) + " named " + quoted(*twin) +
                        " already; two " + kind_word(o.type()) + " may not share a name");
    std::string old = quoted(o);
    std::copy(n.name.begin(), n.name.end(), o.payload.begin());
    if (int e = save_program(c)) return e;
    c.out << "renamed " << kind_name(o.type()) << " " << old << " to " << quoted(o) << "\n";
    return EXIT_OK;
}

// ---- helptext

// Replaces the help text object's records by those compiled from a help source (the format
// of data/help/helptext.txt, checked against the help window's limits).
int cmd_helptext(Context& c) {
    ReadResult in = read_whole_file(c.args[1]);
    if (!in.ok) return c.refuse(in.error);
    mklib::PanelIdsResult ids = mklib::parse_panel_ids(mklib::panel_ids_text(), "panel_ids.h");
    if (!ids.ok) return c.refuse(ids.error);
    std::string text(in.bytes.begin(), in.bytes.end());
    mklib::HelpTextResult help = mklib::compile_help_text(text, ids.ids, c.args[1]);
    if (!help.ok) return c.refuse(help.error);
    if (!open_program(c)) return EXIT_REFUSED;
    static constexpr char HELP_NAME[] = "Vesk HelpText!!!";
    if (lib::RECORD_HEADER + lib::NAME_SIZE + help.records.size() > 0xFFFF)
        return c.refuse(c.args[1] + ": the help text would need " + std::to_string(help.records.size()) +
                        " bytes; one object holds at most " +
                        std::to_string(0xFFFF - lib::RECORD_HEADER - lib::NAME_SIZE));
    auto& objs = c.program.objects();
    auto it = std::find_if(objs.begin(), objs.end(), [](const Object& o) { return o.type() == lib::KIND_HELP_TEXT; });
    if (it == objs.end()) it = objs.insert(objs.end(), Object{lib::KIND_HELP_TEXT, Bytes(HELP_NAME, HELP_NAME + 16)});
    it->payload.resize(lib::NAME_SIZE);
    it->payload.insert(it->payload.end(), help.records.begin(), help.records.end());
    if (int e = save_program(c)) return e;
    c.out << "help text replaced: " << help.record_count << " records from " << c.args[1] << " ("
          << help.records.size() << " bytes)\n";
    return EXIT_OK;
}

int mark_to(Context& c, bool marked) {
    if (!open_program(c)) return EXIT_REFUSED;
    Lookup l = find_editable(c, c.args[1], marked ? "marked" : "unmarked");
    if (!l.ok) return EXIT_REFUSED;
    Object& o = c.program.objects()[l.index];
    const char* state = marked ? "marked for the driver" : "not marked for the driver";
    if (o.marked() != marked) {
        o.kind ^= lib::KIND_MARKED;
        if (int e = save_program(c)) return e;
        c.out << kind_name(o.type()) << " " << quoted(o) << " is now " << state << "\n";
    } else {
        c.out << kind_name(o.type()) << " " << quoted(o) << " was " << state << " already\n";
    }
    return EXIT_OK;
}
int cmd_mark(Context& c) { return mark_to(c, true); }
int cmd_unmark(Context& c) { return mark_to(c, false); }

// ---- set, hotkey

int cmd_set(Context& c) {
    Found opt = find_option(c.args[1]);
    if (!opt.ok) return c.refuse(opt.error);
    const OptionInfo& o = options()[opt.index];
    Found v = find_option_value(o, c.args[2]);
    if (!v.ok) return c.refuse(v.error);
    if (!open_program(c)) return EXIT_REFUSED;
    data::SettingsBlock s = c.program.settings();
    set_option(s, o, v.index);
    c.program.set_settings(s);
    if (int e = save_program(c)) return e;
    c.out << o.name << " is " << option_value_text(o, s) << "\n";
    return EXIT_OK;
}

int cmd_hotkey(Context& c) {
    Found action = find_hotkey_action(c.args[1]);
    if (!action.ok) return c.refuse(action.error);
    KeysResult k = parse_key_sequence(c.args[2], 4);
    if (!k.ok) return c.refuse(k.error);
    if (!open_program(c)) return EXIT_REFUSED;
    data::SettingsBlock s = c.program.settings();
    s.global_hotkeys[action.index] = k.keys;
    c.program.set_settings(s);
    if (int e = save_program(c)) return e;
    c.out << hotkey_actions()[action.index] << " is " << key_sequence_text(k.keys) << "\n";
    return EXIT_OK;
}

std::string hotkey_help() {
    std::string h =
        "usage: vesktool hotkey FILE ACTION KEYS\n"
        "Sets one of the five global hot keys of the driver (taking effect at its next\n"
        "installation). ACTION is one of \"Select Font\", \"NoFontRussian\", \"Enable/Disable\",\n"
        "\"Toggle AutoInsert\", \"Fix keyboard mode\" (case, blanks and \"-\" do not matter).\n"
        "KEYS are up to four key names joined by \"-\" in the order they are pressed, such as\n"
        "lCtrl-F or lShift-Esc; \"none\" switches the hot key off. A name may also be written\n"
        "as \"#\" and the key code in hex (#55). The key names:\n";
    std::string row = " ";
    for (unsigned code = 1; code <= 0xFF; ++code) {
        if (!hotkey_code(uint8_t(code))) continue;
        if (code > keys::LAST_NAMED && code < 0x80) continue;  // only the "#" form
        char name[keys::KEY_NAME_MAX + 1];
        keys::key_name(uint8_t(code), name);
        if (row.size() + std::strlen(name) + 1 > 78) {
            h += row + "\n";
            row = " ";
        }
        row += " ";
        row += name;
    }
    return h + row + "\n" + "(\"$\" stands for the codes 55, 56 and 59: write them #55, #56, #59.)\n";
}

std::string set_help() {
    std::string h =
        "usage: vesktool set FILE OPTION VALUE\n"
        "Sets an option of the Driver, Setup or Help menu as the menu shows it (case and\n"
        "blanks in OPTION do not matter; \"/s\" and \"ms\" may be left out). Options and values:\n";
    for (const OptionInfo& o : options()) {
        std::string line = "  " + std::string(o.name) + ":";
        line.resize(22, ' ');
        std::string vals;
        for (const char* v : o.values) vals += (vals.empty() ? "" : " ") + std::string(v);
        if (std::strcmp(o.name, "Repeat Rate") == 0) vals = "30.0 26.7 24.0 ... 2.3 2.1 2.0 (per second)";
        if (std::strcmp(o.name, "Delay Value") == 0) vals = "250ms 500ms 750ms 1000ms";
        h += line + vals + "\n";
    }
    return h + "NumLock State \"--\" (may be written Leave) leaves NumLock as it is.\n";
}

struct Command {
    const char* name;
    size_t args;                      // positional arguments
    std::vector<const char*> flags;   // options without a value
    std::vector<const char*> valued;  // options with a value
    const char* help;                 // null: built from the option and key tables
    int (*run)(Context&);
    size_t list_args = SIZE_MAX;      // positional arguments with --list, when they differ
};

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"list", 1, {}, {},
         "usage: vesktool list FILE\n"
         "Lists the objects of FILE's library in order (number, kind, marked for the driver,\n"
         "name, font height or size), the menu options, the five global hot keys and the\n"
         "selectors' current layout and font.\n",
         cmd_list},
        {"extract", 3, {"--force"}, {},
         "usage: vesktool extract [--force] FILE OBJECT OUT\n"
         "Writes a font as a .fnt file (256 x height bytes) or a layout as a .kbd file\n"
         "(106 bytes). OBJECT is a name or a number from the list. An existing OUT is only\n"
         "replaced with --force.\n",
         cmd_extract},
        {"export", 3, {"--psf1", "--unicode", "--force"}, {},
         "usage: vesktool export [--psf1] [--unicode] [--force] FILE OBJECT OUT.psf\n"
         "Writes a font as a PC Screen Font for the Linux console (setfont) and other tools:\n"
         "PSF2 (--psf1: PSF1) with the font's 256 glyphs, 8 pixels wide. --unicode adds the\n"
         "table of the characters of code page 866 that the glyphs stand for. \"vesktool add\"\n"
         "takes the file back unchanged. An existing OUT is only replaced with --force.\n",
         cmd_export},
        {"export-cpi", 2, {"--force"}, {"--codepage", "--font"},
         "usage: vesktool export-cpi [--codepage N] [--font FONT]... [--force] FILE OUT.CPI\n"
         "Writes the fonts of 8x16, 8x14 and 8x8 as a DOS code-page information file (FONT\n"
         "layout) with one screen entry, device \"EGA\", for code page N (default 866), as\n"
         "DOS display drivers and DOSBox's KEYB read it (KEYB RU 866 OUT.CPI). The fonts are\n"
         "the first of each height in the library, or those named with --font (one of each\n"
         "height at most); a height without a font is left out, and the command says so.\n"
         "The file is read back and compared before it is written. An existing OUT.CPI is\n"
         "only replaced with --force.\n",
         cmd_export_cpi},
        {"show", 2, {"--force"}, {"--png", "--font"},
         "usage: vesktool show [--force] FILE OBJECT --png OUT.png [--font FONT]\n"
         "Draws an object into a PNG picture:\n"
         "  a font    the table of its 256 glyphs, 16 x 16, at twice their size, the codes in\n"
         "            hexadecimal on the margins (row: first code, column: last digit);\n"
         "  a layout  the keyboard from Esc to \"/\", each key with its character with Shift\n"
         "            (upper left) and without (lower right); the keys that hold the layout's\n"
         "            settings are grey. --font FONT draws the characters with another font\n"
         "            than the first 8x16 one.\n"
         "An existing OUT.png is only replaced with --force.\n",
         cmd_show},
        {"helptext", 2, {}, {},
         "usage: vesktool helptext FILE HELP.txt\n"
         "Replaces the help texts of the environment's help window by those of HELP.txt, a\n"
         "help source in the format of the repository's data/help/helptext.txt (UTF-8, its\n"
         "characters in code page 866). data/help/helptext_en.txt is the English set. The\n"
         "source is checked against the help window's limits first; a refused source leaves\n"
         "FILE as it was.\n",
         cmd_helptext},
        {"add", 2, {"--list"}, {"--name", "--codepage", "--height"},
         "usage: vesktool add [--name NAME] FILE IN\n"
         "       vesktool add [--name NAME] [--codepage N] [--height H] FILE IN.cpi\n"
         "       vesktool add [--name NAME] [--codepage 866] FILE IN.psf\n"
         "       vesktool add --list FILE IN.cpi\n"
         "Adds the fonts or layouts of IN at the end of FILE's library, not marked:\n"
         "  IN.fnt  a font of 256 x H bytes, H from 1 to 32, named after the file up to its\n"
         "          first \".\" (16 characters at most);\n"
         "  IN.kbd  one or more 106-byte layouts, named after the file (14 characters at most)\n"
         "          with _1, _2, ... appended;\n"
         "  IN.cpi  the screen fonts of one code page of a DOS code-page file (FONT or DRFONT):\n"
         "          all of them, or the one of --height H; the code page of --codepage N,\n"
         "          needed when the file holds several. Each is named after the file, the code\n"
         "          page and the height: EGA_866_8x16. --list shows what the file holds and\n"
         "          adds nothing. Compressed files (.cpx) must be unpacked first (upx -d);\n"
         "  other   a PSF1 or PSF2 console font at most 8 pixels wide (narrower glyphs go to\n"
         "          the left), 1 to 32 lines high, named like a .fnt file. With a Unicode table\n"
         "          each code gets the glyph of its code page 866 character (--codepage may\n"
         "          only be 866); the codes the font has no glyph for are taken from the shipped\n"
         "          font of its height (or the nearest, scaled) and listed. Without a table the\n"
         "          first 256 glyphs are taken as they are.\n"
         "IN may be packed with gzip (.psf.gz). --name NAME names the object(s) instead of the\n"
         "file name. Nothing is added when a name is taken by an object of the same kind or\n"
         "when the kind would pass 18 objects.\n",
         cmd_add},
        {"add-layout", 2, {"--list"}, {"--name", "--settings-from"},
         "usage: vesktool add-layout FILE LAYOUT[(VARIANT)] [--name NAME] [--settings-from LAYOUTNAME]\n"
         "       vesktool add-layout --list LAYOUT\n"
         "Adds a layout of the X keyboard database (/usr/share/X11/xkb), compiled by\n"
         "libxkbcommon with the rules \"evdev\" and the model \"pc105\", such as ru(phonetic),\n"
         "ua or by, at the end of FILE's library, not marked. Each of the 47 character keys\n"
         "(1 to =, Q to ], A to ', `, \\, Z to /) takes its first-level symbol without Shift and\n"
         "its second-level symbol with Shift, in code page 866; the Ukrainian and Belarusian\n"
         "i and I become the Latin i and I; any other symbol the code page lacks gives a\n"
         "blank, and the keys that got blanks are named. A layout of which fewer than half of\n"
         "the 94 characters are in code page 866 is refused. The six settings positions of\n"
         "each half (hot key, condition, indicator, ...) are copied from the layout\n"
         "LAYOUTNAME (a name or a number of the list), by default from the library's first\n"
         "layout; the State Window changes them. The name is NAME, or the XKB name cut to 16\n"
         "characters. Nothing is added when the name is taken or the library holds 18 layouts.\n"
         "--list shows the variants libxkbcommon's registry knows for a layout, each with how\n"
         "many of its 94 characters code page 866 holds, and adds nothing.\n",
         cmd_add_layout, 1},
        {"delete", 2, {}, {},
         "usage: vesktool delete FILE OBJECT\n"
         "Removes a font or layout (by name or number) from FILE's library.\n",
         cmd_delete},
        {"rename", 3, {}, {},
         "usage: vesktool rename FILE OBJECT NAME\n"
         "Renames a font or layout. NAME has at most 16 characters of code page 866 and must\n"
         "not be the name of another object of the same kind.\n",
         cmd_rename},
        {"mark", 2, {}, {},
         "usage: vesktool mark FILE OBJECT\n"
         "Marks a font or layout for the driver: the next installation takes every marked\n"
         "font and layout into the resident driver.\n",
         cmd_mark},
        {"unmark", 2, {}, {},
         "usage: vesktool unmark FILE OBJECT\n"
         "Takes the mark off a font or layout, so the driver leaves it out.\n",
         cmd_unmark},
        {"set", 3, {}, {}, nullptr, cmd_set},
        {"hotkey", 3, {}, {}, nullptr, cmd_hotkey},
    };
    return table;
}

std::string help_of(const Command& cmd) {
    if (std::strcmp(cmd.name, "set") == 0) return set_help();
    if (std::strcmp(cmd.name, "hotkey") == 0) return hotkey_help();
    return cmd.help;
}

int usage_error(std::ostream& err, const std::string& why) {
    err << "vesktool: " << why << "\n";
    return EXIT_USAGE;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return usage_error(err, "no command given; vesktool --help lists them");
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        if (args.size() > 1) {
            for (const Command& cmd : commands())
                if (args[1] == cmd.name) {
                    out << help_of(cmd);
                    return EXIT_OK;
                }
            return usage_error(err, "no command \"" + args[1] + "\"; vesktool --help lists them");
        }
        out << USAGE;
        return EXIT_OK;
    }
    const Command* cmd = nullptr;
    for (const Command& c : commands())
        if (args[0] == c.name) cmd = &c;
    if (!cmd) return usage_error(err, "no command \"" + args[0] + "\"; vesktool --help lists them");

    Context c{{}, {}, {}, out, err, {}};
    bool options_end = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << help_of(*cmd);
            return EXIT_OK;
        }
        bool known = false;
        if (!options_end && a.size() > 1 && a[0] == '-' && a != "--") {
            for (const char* f : cmd->flags)
                if (a == f) c.opts[a] = "", known = true;
            for (const char* v : cmd->valued)
                if (a == v) {
                    if (i + 1 == args.size()) return usage_error(err, a + " needs a value");
                    c.opts[a] = args[++i];
                    c.all[a].push_back(args[i]);
                    known = true;
                }
            // Values such as "--" for NumLock State or key names are positional.
            if (!known && (!cmd->flags.empty() || !cmd->valued.empty()))
                return usage_error(err, cmd->name + std::string(": unknown option ") + a);
            if (known) continue;
        }
        if (a == "--" && !options_end && (!cmd->flags.empty() || !cmd->valued.empty())) {
            options_end = true;
            continue;
        }
        c.args.push_back(a);
    }
    size_t wanted = c.opts.count("--list") && cmd->list_args != SIZE_MAX ? cmd->list_args : cmd->args;
    if (c.args.size() != wanted)
        return usage_error(err, std::string(cmd->name) + " takes " + std::to_string(wanted) +
                                    (wanted == 1 ? " argument" : " arguments") + ", not " +
                                    std::to_string(c.args.size()) + " (vesktool " + cmd->name + " --help)");
    return cmd->run(c);
}

}  // namespace vesktool
