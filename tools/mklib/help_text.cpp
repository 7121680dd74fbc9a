// Help source parsing: record headers, rows, escapes, limits, CP866 conversion.
#include "mklib/help_text.h"

#include <charconv>
#include <set>

#include "mklib/cp866.h"

namespace mklib {
namespace {

struct Line {
    std::string_view text;
    unsigned number;
};

std::vector<Line> split_lines(std::string_view text) {
    std::vector<Line> lines;
    unsigned number = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
            line.remove_suffix(1);
        }
        lines.push_back({line, ++number});
        pos = end + 1;
    }
    return lines;
}

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t pos = 0;
    while (true) {
        pos = s.find_first_not_of(" \t", pos);
        if (pos == std::string_view::npos) break;
        size_t end = s.find_first_of(" \t", pos);
        if (end == std::string_view::npos) end = s.size();
        out.push_back(s.substr(pos, end - pos));
        pos = end;
    }
    return out;
}

bool parse_number(std::string_view s, unsigned long& value) {
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        base = 16;
    }
    if (s.empty()) return false;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    return ec == std::errc() && ptr == s.data() + s.size();
}

bool is_comment(std::string_view line) { return !line.empty() && line[0] == '#'; }

std::string at(const std::string& source, unsigned line) {
    return source + ":" + std::to_string(line) + ": ";
}

// One row of help text after escapes and conversion.
struct Row {
    std::string bytes;   // code page 866, without row separators
    unsigned indent = 0; // columns before the text (0x01 n in front of the row); 0 = none
    bool has_indent = false;
    unsigned line = 0;
};

// Escapes inside a row: {xHH} a byte, {{ a literal '{', and at the start {indent N}.
bool convert_row(std::string_view text, unsigned line, const std::string& source, Row& row,
                 std::string& error) {
    row.line = line;
    constexpr std::string_view INDENT = "{indent ";
    if (text.substr(0, INDENT.size()) == INDENT) {
        size_t close = text.find('}');
        unsigned long n = 0;
        if (close == std::string_view::npos ||
            !parse_number(text.substr(INDENT.size(), close - INDENT.size()), n) || n < 1 ||
            n >= HELP_ROW_COLUMNS) {
            error = at(source, line) + "{indent N} needs a column count from 1 to 74";
            return false;
        }
        row.has_indent = true;
        row.indent = unsigned(n);
        text.remove_prefix(close + 1);
    }
    std::string plain;  // UTF-8 run waiting for conversion
    auto flush = [&]() {
        Cp866Result c = utf8_to_cp866(plain);
        if (!c.ok) {
            error = at(source, line) + c.error;
            return false;
        }
        row.bytes += c.bytes;
        plain.clear();
        return true;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '{') {
            plain += c;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '{') {
            plain += '{';
            ++i;
            continue;
        }
        size_t close = text.find('}', i);
        std::string_view esc = close == std::string_view::npos ? text.substr(i) : text.substr(i, close - i + 1);
        unsigned long value = 0;
        if (close == std::string_view::npos || esc.size() != 5 || esc[1] != 'x' ||
            !parse_number(std::string("0x") + std::string(esc.substr(2, 2)), value)) {
            if (esc.substr(0, INDENT.size()) == INDENT) {
                error = at(source, line) + "{indent N} must begin the row";
            } else {
                error = at(source, line) + "unknown escape " + std::string(esc) +
                        " (known: {xHH}, {{, {indent N}, {page})";
            }
            return false;
        }
        if (value == HELP_PAGE_END || value == HELP_INDENT || value == HELP_ROW_END) {
            error = at(source, line) + std::string(esc) +
                    " is a layout control; use line breaks, {indent N} and {page}";
            return false;
        }
        if (!flush()) return false;
        row.bytes += char(value);
        i = close;
    }
    return flush();
}

unsigned visible_width(const Row& row) {
    unsigned width = row.indent;
    for (char c : row.bytes) width += c != HELP_HIGHLIGHT;
    return width;
}

struct Record {
    uint16_t panel = 0;
    uint8_t selector = 0;
    bool alias = false;
    unsigned line = 0;
    std::vector<std::vector<Row>> pages{1};
};

// Rows are separated by a row end, or by the indent control when the next row is indented;
// every page's last row ends with a row end too, so that a text drawn after it (several
// records can match one context) starts on a fresh row.
bool encode_text(const Record& rec, const std::string& source, std::string& out,
                 std::string& error) {
    if (rec.alias) {
        out.assign(1, char(HELP_ALIAS));
        return true;
    }
    for (const auto& page : rec.pages) {
        if (page.size() > HELP_PAGE_ROWS) {
            error = at(source, page[HELP_PAGE_ROWS].line) + "a help page has at most 13 rows";
            return false;
        }
        for (size_t r = 0; r < page.size(); ++r) {
            const Row& row = page[r];
            unsigned limit = r < HELP_NARROW_ROWS ? HELP_NARROW_COLUMNS : HELP_ROW_COLUMNS;
            if (visible_width(row) > limit) {
                error = at(source, row.line) + "row is " + std::to_string(visible_width(row)) +
                        " columns wide, this row of the page has " + std::to_string(limit);
                return false;
            }
            if (r == 0 && row.has_indent) {
                error = at(source, row.line) +
                        "{indent N} on a page's first row; put an empty row above it";
                return false;
            }
            out += row.bytes;
            if (r + 1 < page.size() && page[r + 1].has_indent) {
                out += char(HELP_INDENT);
                out += char(page[r + 1].indent);
            } else {
                out += char(HELP_ROW_END);
            }
        }
        out += char(HELP_PAGE_END);
    }
    return true;
}

void put16(std::vector<uint8_t>& out, unsigned value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

}  // namespace

PanelIdsResult parse_panel_ids(std::string_view text, const std::string& source) {
    PanelIdsResult r;
    std::set<unsigned long> numbers;
    for (const Line& line : split_lines(text)) {
        // Entries are "NAME = number" with an optional comma (the enumerators of the C++
        // header); every other line (comments, the header's declarations) is skipped.
        std::string_view t = line.text;
        size_t first = t.find_first_not_of(" \t");
        if (first == std::string_view::npos || t.find('=') == std::string_view::npos) continue;
        if (t.substr(first, 2) == "//" || t[first] == '#') continue;
        if (t.back() == ',') t.remove_suffix(1);
        std::vector<std::string_view> w = words(t);
        unsigned long value = 0;
        if (w.size() != 3 || w[1] != "=" || !parse_number(w[2], value)) {
            r.error = at(source, line.number) + "expected NAME = number";
            return r;
        }
        if (value < 1 || value > 0xFFFF) {
            r.error = at(source, line.number) + "panel number must be 1 to 0xFFFF";
            return r;
        }
        if (r.ids.count(w[0])) {
            r.error = at(source, line.number) + "panel " + std::string(w[0]) + " is named twice";
            return r;
        }
        if (!numbers.insert(value).second) {
            r.error = at(source, line.number) + "number " + std::string(w[2]) + " is used twice";
            return r;
        }
        r.ids.emplace(std::string(w[0]), uint16_t(value));
    }
    r.ok = true;
    return r;
}

HelpTextResult compile_help_text(std::string_view text, const PanelIds& panels,
                                 const std::string& source) {
    HelpTextResult r;
    std::vector<Record> records;
    for (const Line& line : split_lines(text)) {
        if (is_comment(line.text)) continue;
        if (line.text.substr(0, 2) == "==") {
            std::vector<std::string_view> w = words(line.text.substr(2));
            if (w.size() < 2) {
                r.error = at(source, line.number) + "expected == PANEL item|any [open] [alias]";
                return r;
            }
            Record rec;
            rec.line = line.number;
            auto panel = panels.find(w[0]);
            if (panel == panels.end()) {
                r.error = at(source, line.number) + "unknown panel " + std::string(w[0]);
                return r;
            }
            rec.panel = panel->second;
            unsigned long item = 0;
            if (w[1] == "any") {
                rec.selector = HELP_ANY_ITEM;
            } else if (parse_number(w[1], item) && item <= HELP_ITEM_MASK) {
                rec.selector = uint8_t(item);
            } else {
                r.error = at(source, line.number) + "item must be 0 to 63 or any";
                return r;
            }
            for (size_t k = 2; k < w.size(); ++k) {
                if (w[k] == "open") {
                    rec.selector |= HELP_PANEL_OPEN;
                } else if (w[k] == "alias") {
                    rec.alias = true;
                } else {
                    r.error = at(source, line.number) + "unknown flag " + std::string(w[k]);
                    return r;
                }
            }
            records.push_back(std::move(rec));
            continue;
        }
        if (records.empty()) {
            if (line.text.empty()) continue;
            r.error = at(source, line.number) + "text before the first == header";
            return r;
        }
        Record& rec = records.back();
        if (words(line.text).size() == 1 && words(line.text)[0] == "{page}") {
            rec.pages.emplace_back();
            continue;
        }
        Row row;
        if (!convert_row(line.text, line.number, source, row, r.error)) return r;
        rec.pages.back().push_back(std::move(row));
    }
    // Blank lines at the end of a page only separate records in the source.
    for (Record& rec : records) {
        for (auto& page : rec.pages) {
            while (!page.empty() && page.back().bytes.empty() && !page.back().has_indent) page.pop_back();
        }
    }
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& rec = records[i];
        if (rec.alias) {
            if (rec.pages.size() != 1 || !rec.pages[0].empty()) {
                r.error = at(source, rec.line) + "an alias record has no text of its own";
                return r;
            }
            if (i + 1 == records.size()) {
                r.error = at(source, rec.line) + "an alias needs a record after it";
                return r;
            }
        }
        if (rec.pages.size() > 1) {
            for (const auto& page : rec.pages) {
                if (page.empty()) {
                    r.error = at(source, rec.line) + "a text of several pages has an empty page";
                    return r;
                }
            }
        }
        std::string body;
        if (!encode_text(rec, source, body, r.error)) return r;
        size_t length = HELP_RECORD_HEADER + body.size();
        if (length > 0xFFFF) {
            r.error = at(source, rec.line) + "record longer than 65535 bytes";
            return r;
        }
        put16(r.records, unsigned(length));
        put16(r.records, rec.panel);
        r.records.push_back(rec.selector);
        r.records.insert(r.records.end(), body.begin(), body.end());
    }
    put16(r.records, 0);
    r.record_count = unsigned(records.size());
    r.ok = true;
    return r;
}

}  // namespace mklib
