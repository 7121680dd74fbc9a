// The 47 character keys of a layout body, X keyboard layout names, and the body built from
// the keys' characters.
#include "vesktool/layout_import.h"

#include <cstdio>

#include "library/format.h"
#include "mklib/cp866.h"

namespace vesktool {
namespace {

// Settings positions of a half: Esc, Backspace, Tab, Enter, Ctrl, left Shift.
constexpr size_t SETTINGS_POSITIONS[] = {0x01 - 1, 0x0E - 1, 0x0F - 1, 0x1C - 1, 0x1D - 1, 0x2A - 1};

bool is_name_char(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
           ch == '-';
}
bool is_name(const std::string& s) {
    if (s.empty()) return false;
    for (char ch : s)
        if (!is_name_char(ch)) return false;
    return true;
}

// A character as the blank report shows it: itself when printable, with its code point.
std::string shown(char32_t u) {
    if (u == 0) return "no symbol";
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(u));
    if (u < 0x20 || (u >= 0x7F && u < 0xA0)) return code;
    return mklib::utf8_of(u) + " " + code;
}

}  // namespace

const std::array<BodyKey, BODY_KEYS>& body_keys() {
    static const std::array<BodyKey, BODY_KEYS> keys = {{
        {"AE01", 0x02}, {"AE02", 0x03}, {"AE03", 0x04}, {"AE04", 0x05}, {"AE05", 0x06}, {"AE06", 0x07},
        {"AE07", 0x08}, {"AE08", 0x09}, {"AE09", 0x0A}, {"AE10", 0x0B}, {"AE11", 0x0C}, {"AE12", 0x0D},
        {"AD01", 0x10}, {"AD02", 0x11}, {"AD03", 0x12}, {"AD04", 0x13}, {"AD05", 0x14}, {"AD06", 0x15},
        {"AD07", 0x16}, {"AD08", 0x17}, {"AD09", 0x18}, {"AD10", 0x19}, {"AD11", 0x1A}, {"AD12", 0x1B},
        {"AC01", 0x1E}, {"AC02", 0x1F}, {"AC03", 0x20}, {"AC04", 0x21}, {"AC05", 0x22}, {"AC06", 0x23},
        {"AC07", 0x24}, {"AC08", 0x25}, {"AC09", 0x26}, {"AC10", 0x27}, {"AC11", 0x28}, {"TLDE", 0x29},
        {"BKSL", 0x2B}, {"AB01", 0x2C}, {"AB02", 0x2D}, {"AB03", 0x2E}, {"AB04", 0x2F}, {"AB05", 0x30},
        {"AB06", 0x31}, {"AB07", 0x32}, {"AB08", 0x33}, {"AB09", 0x34}, {"AB10", 0x35},
    }};
    return keys;
}

XkbName parse_xkb_name(const std::string& text) {
    XkbName n;
    size_t open = text.find('(');
    if (open == std::string::npos) {
        n.layout = text;
    } else if (text.back() == ')') {
        n.layout = text.substr(0, open);
        n.variant = text.substr(open + 1, text.size() - open - 2);
        if (!is_name(n.variant)) {
            n.error = "\"" + text + "\" is no LAYOUT(VARIANT): the variant is empty or has characters other "
                      "than letters, digits, \"_\" and \"-\"";
            return n;
        }
    } else {
        n.error = "\"" + text + "\" is no LAYOUT(VARIANT): the \")\" is missing";
        return n;
    }
    if (!is_name(n.layout)) {
        n.error = "\"" + text + "\" is no LAYOUT(VARIANT): the layout is empty or has characters other "
                  "than letters, digits, \"_\" and \"-\"";
        return n;
    }
    n.ok = true;
    return n;
}

std::string xkb_name_text(const std::string& layout, const std::string& variant) {
    return variant.empty() ? layout : layout + "(" + variant + ")";
}

std::optional<uint8_t> layout_character(char32_t ch) {
    if (ch == U'і') return uint8_t('i');
    if (ch == U'І') return uint8_t('I');
    return mklib::cp866_from_unicode(ch);
}

ImportedBody import_layout_body(const LayoutKeys& keys, const Bytes* settings) {
    ImportedBody r;
    r.body.assign(lib::LAYOUT_BODY, 0x20);
    if (settings) {
        for (size_t pos : SETTINGS_POSITIONS) {
            r.body[pos] = (*settings)[pos];
            r.body[lib::LAYOUT_HALF + pos] = (*settings)[lib::LAYOUT_HALF + pos];
        }
    } else {
        // The settings as validation resets them: the marker, zeros, a blank text.
        for (size_t pos : SETTINGS_POSITIONS) r.body[pos] = 0;
        r.body[0] = r.body[lib::LAYOUT_HALF] = 0xFF;
        r.body[lib::LAYOUT_HALF + 0x1C - 1] = r.body[lib::LAYOUT_HALF + 0x1D - 1] = 0;
    }
    for (size_t k = 0; k < BODY_KEYS; ++k) {
        size_t pos = body_keys()[k].scan - 1;
        std::optional<uint8_t> plain = layout_character(keys[k].unshifted);
        std::optional<uint8_t> shift = layout_character(keys[k].shifted);
        if (plain) r.body[pos] = *plain, ++r.mapped;
        if (shift) r.body[lib::LAYOUT_HALF + pos] = *shift, ++r.mapped;
        if (plain && shift) continue;
        std::string what = std::string(body_keys()[k].xkb_name) + " (";
        if (!plain) what += shown(keys[k].unshifted);
        if (!shift) what += std::string(plain ? "" : ", ") + "Shift " + shown(keys[k].shifted);
        r.blank_keys.push_back(what + ")");
    }
    return r;
}

}  // namespace vesktool
