// Build tool: writes the shipped object library (fonts from PSF files, the built-in layouts,
// the help font and the compiled help text) to a file.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "mklib/help_font.h"
#include "mklib/help_text.h"
#include "mklib/library_image.h"
#include "psf/psf.h"

namespace {

const char USAGE[] =
    "usage: mklib --font8 866_8x8.psf --font14 866_8x14.psf --font16 866_8x16.psf\n"
    "             --help-font helpfont.txt --help-text helptext.txt --panel-ids panel_ids.h\n"
    "             [--check-help other_helptext.txt] --out library.bin\n";

bool read_text(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool fail(const std::string& message) {
    std::fprintf(stderr, "mklib: %s\n", message.c_str());
    return false;
}

// A PSF font of the given height as a font object's glyph set.
bool load_font(const std::string& path, unsigned height, psf::GlyphSet& out) {
    psf::ParseResult parsed = psf::read_file(path);
    if (!parsed.ok) return fail(parsed.error);
    out = psf::to_glyph_set(parsed.font);
    if (!out.ok) return fail(path + ": " + out.error);
    if (out.height != height) {
        return fail(path + ": glyphs are " + std::to_string(out.height) + " rows high, expected " +
                    std::to_string(height));
    }
    return true;
}

bool run(std::map<std::string, std::string>& opt) {
    mklib::ShippedInputs in;
    if (!load_font(opt["--font8"], 8, in.font8) || !load_font(opt["--font14"], 14, in.font14) ||
        !load_font(opt["--font16"], 16, in.font16)) {
        return false;
    }

    std::string text;
    const std::string& art_path = opt["--help-font"];
    if (!read_text(art_path, text)) return fail(art_path + ": cannot read");
    mklib::GlyphArtResult art = mklib::parse_glyph_art(text, art_path);
    if (!art.ok) return fail(art.error);
    in.help_font = in.font8;
    std::string error;
    if (!mklib::apply_help_glyphs(in.help_font.glyphs, art.glyphs, art_path, error)) return fail(error);

    const std::string& ids_path = opt["--panel-ids"];
    if (!read_text(ids_path, text)) return fail(ids_path + ": cannot read");
    mklib::PanelIdsResult ids = mklib::parse_panel_ids(text, ids_path);
    if (!ids.ok) return fail(ids.error);

    const std::string& help_path = opt["--help-text"];
    if (!read_text(help_path, text)) return fail(help_path + ": cannot read");
    mklib::HelpTextResult help = mklib::compile_help_text(text, ids.ids, help_path);
    if (!help.ok) return fail(help.error);
    in.help_records = std::move(help.records);

    // Other help sets (the English one) are compiled too, only to check them.
    const std::string& check_path = opt["--check-help"];
    if (!check_path.empty()) {
        if (!read_text(check_path, text)) return fail(check_path + ": cannot read");
        mklib::HelpTextResult other = mklib::compile_help_text(text, ids.ids, check_path);
        if (!other.ok) return fail(other.error);
    }

    std::vector<uint8_t> library = mklib::build_shipped_library(in);
    const std::string& out_path = opt["--out"];
    std::string temp = out_path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(library.data()), std::streamsize(library.size()));
        if (!out.flush()) return fail(temp + ": cannot write");
    }
    // Replace the output only when it is complete, so a failed build never leaves half a file.
    if (std::rename(temp.c_str(), out_path.c_str()) != 0) return fail(out_path + ": cannot write");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const char* const names[] = {"--font8",    "--font14",    "--font16", "--help-font",
                                 "--help-text", "--panel-ids", "--out"};
    std::map<std::string, std::string> opt;
    for (int i = 1; i < argc; i += 2) {
        bool known = std::strcmp(argv[i], "--check-help") == 0;  // the one optional argument
        for (const char* n : names) known = known || std::strcmp(argv[i], n) == 0;
        if (!known || i + 1 >= argc) {
            std::fputs(USAGE, stderr);
            return 2;
        }
        opt[argv[i]] = argv[i + 1];
    }
    for (const char* n : names) {
        if (!opt.count(n)) {
            std::fputs(USAGE, stderr);
            return 2;
        }
    }
    return run(opt) ? 0 : 1;
}
