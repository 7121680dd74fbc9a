// Option tables and key-name parsing for the set and hotkey commands.
#include "vesktool/settings.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "kbdtools/key_names.h"

namespace vesktool {
namespace {

std::string normalized(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '-' && c != '_' && c != '/') out.push_back(char(std::tolower(uint8_t(c))));
    return out;
}

std::string trimmed(const char* s) {
    std::string t(s);
    while (!t.empty() && t.front() == ' ') t.erase(t.begin());
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(uint8_t(c)));
    return s;
}

// Repeat Rate texts in rate-code order, as the Repeat Rate grid shows them.
constexpr const char* RATES[32] = {
    "30.0", "26.7", "24.0", "21.8", "20.0", "18.5", "17.1", "16.0", "15.0", "13.3", "12.0",
    "10.9", "10.0", "9.2",  "8.5",  "8.0",  "7.5",  "6.7",  "6.0",  "5.5",  "5.0",  "4.6",
    "4.3",  "4.0",  "3.7",  "3.3",  "3.0",  "2.7",  "2.5",  "2.3",  "2.1",  "2.0"};

const char* value_suffix(const OptionInfo& o) {
    if (std::strcmp(o.name, "Repeat Rate") == 0) return "/s";
    if (std::strcmp(o.name, "Delay Value") == 0) return "ms";
    return "";
}

Found not_found(std::string error) { return {false, 0, std::move(error)}; }

}  // namespace

const std::vector<OptionInfo>& options() {
    static const std::vector<OptionInfo> table = [] {
        const std::vector<const char*> off_on = {"OFF", "ON"}, on_off = {"ON", "OFF"};
        std::vector<OptionInfo> t = {
            // Driver menu
            {"TSR data in HMA", 19, false, off_on},
            {"Release Info", 18, false, {"Delete", "Leave"}},
            {"FastKey State", 3, true, off_on},
            {"Repeat Rate", 4, false, {}},
            {"Delay Value", 5, false, {"250", "500", "750", "1000"}},
            {"NumLock State", 2, false, {"--", "ON", "OFF"}},
            {"AutoInsert State", 1, false, off_on},
            {"Graphics Support", 9, false, off_on},
            // Setup menu
            {"AutoAbout", 10, false, off_on},
            {"Startup", 16, false, {"Environment", "CommandLine"}},
            {"IntTrace", 17, false, on_off},
            {"Follow Mode", 14, false, on_off},
            {"Scroll Windows", 13, false, on_off},
            {"Screen Mode", 15, false, {"EGA", "VGA"}},
            // Help menu
            {"Help", 6, false, off_on},
        };
        t[3].values.assign(RATES, RATES + 32);
        return t;
    }();
    return table;
}

const std::vector<const char*>& hotkey_actions() {
    static const std::vector<const char*> names = {"Select Font", "NoFontRussian", "Enable/Disable",
                                                   "Toggle AutoInsert", "Fix keyboard mode"};
    return names;
}

std::string option_value_text(const OptionInfo& o, const data::SettingsBlock& s) {
    uint8_t v = reinterpret_cast<const uint8_t*>(&s)[o.offset];
    if (o.bit0_only) v &= 1;
    if (v >= o.values.size()) return "?(" + std::to_string(v) + ")";
    return std::string(o.values[v]) + value_suffix(o);
}

static Found find_named(const std::vector<std::string>& names, const std::string& what,
                        const std::string& wanted) {
    std::string key = normalized(wanted);
    for (size_t i = 0; i < names.size(); ++i)
        if (normalized(names[i]) == key) return {true, i, {}};
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + ("\"" + n + "\"");
    return not_found("unknown " + what + " \"" + wanted + "\"; one of " + list);
}

Found find_option(const std::string& name) {
    std::vector<std::string> names;
    for (const OptionInfo& o : options()) names.push_back(o.name);
    return find_named(names, "option", name);
}

Found find_hotkey_action(const std::string& name) {
    std::vector<std::string> names(hotkey_actions().begin(), hotkey_actions().end());
    return find_named(names, "hot key action", name);
}

Found find_option_value(const OptionInfo& o, const std::string& value) {
    std::string v = lower(trimmed(value.c_str()));
    std::string suffix = value_suffix(o);
    if (!suffix.empty() && v.size() > suffix.size() && v.compare(v.size() - suffix.size(), suffix.size(), suffix) == 0)
        v.resize(v.size() - suffix.size());
    if (std::strcmp(o.name, "NumLock State") == 0 && v == "leave") v = "--";
    for (size_t i = 0; i < o.values.size(); ++i)
        if (lower(o.values[i]) == v) return {true, i, {}};
    std::string list;
    for (const char* t : o.values) list += (list.empty() ? "" : ", ") + std::string(t) + suffix;
    return not_found("\"" + value + "\" is not a value of " + o.name + "; one of " + list);
}

void set_option(data::SettingsBlock& s, const OptionInfo& o, size_t v) {
    uint8_t& b = reinterpret_cast<uint8_t*>(&s)[o.offset];
    b = o.bit0_only ? uint8_t((b & ~1u) | v) : uint8_t(v);
}

bool hotkey_code(uint8_t code) {
    return (code >= 0x01 && code <= 0x7F) || code == keys::KEY_RCTRL || code == keys::KEY_RALT;
}

KeysResult parse_key_sequence(const std::string& text, uint8_t limit) {
    KeysResult r;
    if (text.empty() || lower(text) == "none") {
        r.ok = true;
        return r;
    }
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        size_t dash = text.find('-', start);
        parts.push_back(text.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
        if (dash == std::string::npos) break;
        start = dash + 1;
    }
    if (parts.size() > limit) {
        r.error = "\"" + text + "\" has " + std::to_string(parts.size()) + " keys; a hot key has at most " +
                  std::to_string(limit);
        return r;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& p = parts[i];
        if (p.empty()) {
            r.error = "\"" + text + "\" has an empty key name; names are joined by single \"-\"";
            return r;
        }
        int code = -1;
        if (p[0] == '#' && p.size() == 3 && std::isxdigit(uint8_t(p[1])) && std::isxdigit(uint8_t(p[2]))) {
            code = int(std::stoul(p.substr(1), nullptr, 16));
        } else {
            std::vector<int> exact, folded;
            for (int c = 1; c < 256; ++c) {
                if (!hotkey_code(uint8_t(c))) continue;
                char name[keys::KEY_NAME_MAX + 1];
                keys::key_name(uint8_t(c), name);
                if (p == name) exact.push_back(c);
                else if (lower(p) == lower(name)) folded.push_back(c);
            }
            const std::vector<int>& hits = exact.empty() ? folded : exact;
            if (hits.size() > 1) {
                std::string alts;
                for (int c : hits) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "#%02X", c);
                    alts += (alts.empty() ? "" : ", ") + std::string(buf);
                }
                r.error = "\"" + p + "\" names several keys; write one of " + alts;
                return r;
            }
            if (hits.empty()) {
                r.error = "unknown key name \"" + p + "\" (see vesktool hotkey --help for the names)";
                return r;
            }
            code = hits[0];
        }
        if (!hotkey_code(uint8_t(code))) {
            r.error = "key code " + p + " cannot be part of a hot key (0x01 to 0x7F, rCtrl, rAlt)";
            return r;
        }
        for (size_t j = 0; j < i; ++j)
            if (r.keys.keys[j] == code) {
                r.error = "\"" + text + "\" names the key " + p + " twice";
                return r;
            }
        r.keys.keys[i] = uint8_t(code);
    }
    r.ok = true;
    return r;
}

std::string key_sequence_text(const data::KeySequence& k) {
    char field[4 * (keys::KEY_NAME_MAX + 1) + 1];
    std::memset(field, '?', sizeof field - 1);
    field[sizeof field - 1] = 0;
    keys::format_key_sequence(k.keys, 4, field);
    std::string s(field);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s.empty() ? "(none)" : s;
}

}  // namespace vesktool
