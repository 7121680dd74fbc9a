// The console messages as rich text: banner, usage and the result boxes.
#include "startup/console.h"

#include "data/version.h"
#include "startup/rich_text.h"

namespace console {
namespace {

using rich::Sink;

constexpr uint8_t BANNER = 0x0E, BANNER_TEXT = 0x0F;
constexpr uint8_t BOX = 0x7E, TEXT = 0x70, HIGHLIGHT = 0x7F, AFTER = 0x07;

constexpr void edge(Sink& s, uint8_t fill) {
    s.byte(rich::FULL);
    s.run(fill, rich::INTERIOR);
    s.byte(rich::FULL);
}

// The closing blank moves the cursor to the row below the box.
constexpr void bottom(Sink& s) {
    s.attr(BOX);
    edge(s, rich::LOWER);
    s.attr(AFTER);
    s.byte(' ');
}

// A text row: the left run takes the smaller half, so the interior is always 78 cells.
constexpr void centred_row(Sink& s, const char* text) {
    unsigned left = (rich::INTERIOR - rich::length(text)) / 2;
    unsigned right = rich::INTERIOR - rich::length(text) - left;
    s.attr(BOX);
    s.byte(rich::LEFT);
    s.attr(TEXT);
    s.blanks(left);
    s.text(text);
    s.blanks(right);
    s.attr(BOX);
    s.byte(rich::RIGHT);
}

constexpr void box(Sink& s, const char* text) {
    s.cr();
    s.attr(BOX);
    edge(s, rich::UPPER);
    centred_row(s, text);
    bottom(s);
}

constexpr void banner_text(Sink& s) {
    const char* title = "Vesk " VESK_VERSION ": The Orlomir ";
    unsigned left = (rich::INTERIOR - rich::length(title)) / 2;
    s.attr(BANNER);
    s.blanks(rich::ROW);
    edge(s, rich::UPPER);
    s.byte(rich::LEFT);
    s.attr(BANNER_TEXT);
    s.blanks(left);
    s.text(title);
    s.attr(BANNER);
    s.blanks(rich::INTERIOR - rich::length(title) - left);
    s.byte(rich::RIGHT);
    edge(s, rich::LOWER);
    s.attr(AFTER);
    s.byte(' ');
}

// Usage rows: plain text in 0x70, highlighted words in 0x7F, padded by blank runs.
struct Usage {
    Sink& s;
    constexpr Usage& open() {
        s.attr(BOX);
        s.byte(rich::LEFT);
        s.attr(TEXT);
        return *this;
    }
    constexpr Usage& sp(unsigned n) {
        s.blanks(n);
        return *this;
    }
    constexpr Usage& t(const char* text) {
        s.text(text);
        return *this;
    }
    constexpr Usage& hi(const char* text) {
        s.attr(HIGHLIGHT);
        s.text(text);
        s.attr(TEXT);
        return *this;
    }
    constexpr void close() {
        s.attr(BOX);
        s.byte(rich::RIGHT);
    }
    constexpr void empty() { open().sp(rich::INTERIOR).close(); }
};

constexpr void usage_text(Sink& s) {
    s.cr();
    s.attr(BOX);
    s.byte(rich::FULL);
    s.blanks(rich::INTERIOR);
    s.byte(rich::FULL);
    Usage u{s};
    u.open().sp(20).t("Usage: Vesk [").hi("options").t("] [").hi("fontname.ext..").t("]").sp(20).close();
    u.open().sp(9).t("if font name(s) is specified will load font(s) if possible.").sp(10).close();
    u.empty();
    u.open().sp(2).hi("Options").t(" are:").sp(64).close();
    u.empty();
    u.open().sp(2).hi("/i").t(" - install driver").sp(34).hi("/u").t(" - uninstall driver").sp(2).close();
    u.open().sp(2).hi("/e").t(" - start environment").sp(54).close();
    u.empty();
    u.open().sp(2).hi("/d").t(" - Driver menu").sp(14).hi("/f").t(" - Fonts menu").sp(8).hi("/k").t(" - Keyboards menu").sp(4).close();
    u.open().sp(2).hi("/t").t(" - DOS Tables menu").sp(10).hi("/s").t(" - Setup menu").sp(8).hi("/h").t(" - Help menu").sp(9).close();
    u.empty();
    u.open().sp(2).hi("/m").t("#### - Select segment for TSR module").sp(38).close();
    u.empty();
    bottom(s);
}

constexpr void already_text(Sink& s) { box(s, "Already installed."); }
constexpr void cannot_text(Sink& s) { box(s, "Cannot uninstall - not resident now."); }
constexpr void uninstalled_text(Sink& s) { box(s, "Successfully uninstalled."); }
constexpr void no_ega_text(Sink& s) { box(s, "No EGA-compatible video card found. Vesk cannot work properly."); }
constexpr void installed_text(Sink& s) { box(s, "Now stays resident at segment 0000 in 1st Mb."); }
constexpr void cut_short_text(Sink& s) { box(s, "The program file is damaged: its object library is cut short."); }
constexpr void past_end_text(Sink& s) { box(s, "The program file is damaged: an object runs past the end of the file."); }
constexpr void too_many_text(Sink& s) { box(s, "The program file is damaged: more than 18 objects of one kind."); }
constexpr void header_text(Sink& s) { box(s, "The program file is damaged: its header does not give its size."); }
constexpr void kind_text(Sink& s) { box(s, "The program file is damaged: an object is of an unknown kind."); }
constexpr void size_text(Sink& s) { box(s, "The program file is damaged: an object's size does not fit its kind."); }
constexpr void too_big_text(Sink& s) { box(s, "The program file is damaged: its object library is too big."); }
constexpr void trailing_text(Sink& s) { box(s, "The program file is damaged: other data follow its object library."); }

constexpr void no_memory_text(Sink& s) { box(s, "Not enough free memory for the driver. Nothing was installed."); }
constexpr void reachable_text(Sink& s) { box(s, "Cannot uninstall - another program's hook still leads to the driver."); }

constexpr void other_build_text(Sink& s) { box(s, "Cannot uninstall - the resident driver is of another version."); }

constexpr auto BANNER_RICH = rich::freeze<banner_text>();
constexpr auto USAGE_RICH = rich::freeze<usage_text>();
constexpr auto ALREADY_RICH = rich::freeze<already_text>();
constexpr auto CANNOT_RICH = rich::freeze<cannot_text>();
constexpr auto UNINSTALLED_RICH = rich::freeze<uninstalled_text>();
constexpr auto NO_EGA_RICH = rich::freeze<no_ega_text>();
constexpr auto INSTALLED_RICH = rich::freeze<installed_text>();
constexpr auto CUT_SHORT_RICH = rich::freeze<cut_short_text>();
constexpr auto PAST_END_RICH = rich::freeze<past_end_text>();
constexpr auto TOO_MANY_RICH = rich::freeze<too_many_text>();
constexpr auto HEADER_RICH = rich::freeze<header_text>();
constexpr auto KIND_RICH = rich::freeze<kind_text>();
constexpr auto SIZE_RICH = rich::freeze<size_text>();
constexpr auto TOO_BIG_RICH = rich::freeze<too_big_text>();
constexpr auto TRAILING_RICH = rich::freeze<trailing_text>();
constexpr auto NO_MEMORY_RICH = rich::freeze<no_memory_text>();
constexpr auto REACHABLE_RICH = rich::freeze<reachable_text>();
constexpr auto OTHER_BUILD_RICH = rich::freeze<other_build_text>();

// Position of the "0000" placeholder in the installed message.
constexpr size_t installed_digits() {
    for (size_t i = 0; i + 3 < INSTALLED_RICH.size(); ++i)
        if (INSTALLED_RICH[i] == '0' && INSTALLED_RICH[i + 1] == '0' && INSTALLED_RICH[i + 2] == '0' &&
            INSTALLED_RICH[i + 3] == '0')
            return i;
    return 0;
}
constexpr size_t DIGITS = installed_digits();
static_assert(DIGITS != 0, "installed message lost its digits");

}  // namespace

const uint8_t* banner() { return BANNER_RICH.data(); }

const uint8_t* message(Message m) {
    switch (m) {
        case Message::usage: return USAGE_RICH.data();
        case Message::already_installed: return ALREADY_RICH.data();
        case Message::cannot_uninstall: return CANNOT_RICH.data();
        case Message::uninstalled: return UNINSTALLED_RICH.data();
        case Message::no_ega: return NO_EGA_RICH.data();
        case Message::library_cut_short: return CUT_SHORT_RICH.data();
        case Message::library_runs_past_end: return PAST_END_RICH.data();
        case Message::library_too_many: return TOO_MANY_RICH.data();
        case Message::library_header: return HEADER_RICH.data();
        case Message::library_unknown_kind: return KIND_RICH.data();
        case Message::library_wrong_size: return SIZE_RICH.data();
        case Message::library_too_big: return TOO_BIG_RICH.data();
        case Message::library_trailing: return TRAILING_RICH.data();
        case Message::no_memory: return NO_MEMORY_RICH.data();
        case Message::still_reachable: return REACHABLE_RICH.data();
        case Message::other_build: return OTHER_BUILD_RICH.data();
    }
    return USAGE_RICH.data();
}

void print_installed(uint16_t segment) {
    auto text = INSTALLED_RICH;
    for (unsigned i = 0; i < 4; ++i) {
        uint8_t d = (segment >> (12 - 4 * i)) & 0xF;
        text[DIGITS + i] = uint8_t(d < 10 ? d + 0x30 : d + 0x37);
    }
    print_rich(text.data());
}

}  // namespace console
