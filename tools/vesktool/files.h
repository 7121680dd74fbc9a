// Files beside the program file: reading them whole, ".fnt", ".kbd", PSF fonts and the screen
// fonts of code-page files as new library objects, and writing a file so that it is either
// complete or not changed at all.
#pragma once
#include <string>
#include <vector>

#include "vesktool/program.h"

namespace vesktool {

struct ReadResult {
    bool ok = false;
    Bytes bytes;
    std::string error;
};
ReadResult read_whole_file(const std::string& path);

// Writes `bytes` to a new file in the same directory and renames it over `path`, so that
// `path` holds either its old contents or all of the new ones. `replace` = false refuses an
// existing `path`. A replaced file keeps its permission bits.
struct WriteResult {
    bool ok = false;
    std::string error;
};
WriteResult write_file_safely(const std::string& path, const Bytes& bytes, bool replace);

// Objects a file brings into the library, named as the program's Load names them: a ".fnt"
// font or a PSF font after the file's name up to its first "." (16 characters at most),
// ".kbd" layouts after the file's name (14 characters at most) with "_1", "_2", ...
// `name` (UTF-8), when not empty, stands for the file's name part. Code-page files: see below.
struct Incoming {
    bool ok = false;
    std::vector<Object> objects;
    std::vector<uint8_t> missing;  // codes of the font for which its file has no glyph
    std::string error;
};
// Nothing taken: the file refused with `error`.
Incoming incoming_error(std::string error);

// The name part of a path (after its last "/"), its extension (from the last ".", in lower
// case) and the name part up to its first ".".
std::string base_name(const std::string& path);
std::string extension(const std::string& file);
std::string up_to_first_dot(const std::string& file);

// A font object, not marked, of 256 glyphs of `height` bytes.
Object font_object(const Name& name, uint16_t height, const uint8_t* glyphs);

// Which screen fonts of a code-page file to take: the fonts of one code page (the file's only
// one when not given), all of its heights or the one given.
struct CpiChoice {
    int code_page = -1;  // -1: not given
    int height = -1;
};
Incoming objects_from_file(const std::string& path, const Bytes& contents, const std::string& name,
                           const CpiChoice& choice = {});

// A PSF font (PSF1 or PSF2) at most 8 pixels wide, left-aligned. With a Unicode table each
// code gets the glyph of its code page 866 character (cp866_unicode), or of the usual other
// form of a PC symbol; codes the font has none for stay blank and are listed in `missing`.
// Without a table the first 256 glyphs are taken in file order. `code_page` (-1: not given)
// must be 866.
Incoming font_from_psf(const std::string& path, const Bytes& contents, const std::string& stem, bool cut,
                       int code_page);
// Fills the `missing` codes of a font from the library's shipped font of its height, else the
// help font of its height, else the nearest of them in height scaled to it. Says which font
// (and how) in a few words; empty when the library has none of them.
std::string fill_missing(Object& font, const std::vector<uint8_t>& missing, const std::vector<Object>& library);
// Codes as two hexadecimal digits each, separated by blanks.
std::string code_list(const std::vector<uint8_t>& codes);

// A code-page file by its name (".cpi", ".cpx") or by its FONT or DRFONT tag.
bool is_code_page_file(const std::string& path, const Bytes& contents);
// Each screen font chosen becomes a font named after the file (or `name`), the code page and
// the height: "EGA_866_8x16".
Incoming objects_from_cpi(const std::string& path, const Bytes& contents, const std::string& name,
                          const CpiChoice& choice);
// What a code-page file holds, one line per code page entry.
struct Listing {
    bool ok = false;
    std::string text;
    std::string error;
};
Listing list_code_page_file(const std::string& path, const Bytes& contents);

// The Unicode character of each code of code page 866 as the glyphs of a Vesk font show it
// (0x01 to 0x1F and 0x7F the symbols of the IBM PC character set; code 0 none).
std::vector<char32_t> cp866_unicode();

// UTF-8 text <-> blank-padded 16-byte code page 866 names. A name longer than `max_chars`
// is cut when `cut`, refused otherwise.
struct NameResult {
    bool ok = false;
    Name name;
    std::string error;
};
NameResult object_name(const std::string& utf8, size_t max_chars, bool cut);
std::string name_text(const Name& name);  // UTF-8, trailing blanks removed

}  // namespace vesktool
