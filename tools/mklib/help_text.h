// Compiler of the readable help source into the help records of the help text object.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace mklib {

// Stable panel names and the 16-bit numbers that the help records carry.
using PanelIds = std::map<std::string, uint16_t, std::less<>>;

struct PanelIdsResult {
    bool ok = false;
    PanelIds ids;
    std::string error;
};

// Lines "NAME = number" or "NAME = number," (decimal or 0x hex, 1 to 0xFFFF), as the
// enumerators of src/data/panel_ids.h stand; lines without "=" and comment lines ('#', "//")
// are skipped. Names and numbers must be unique.
PanelIdsResult parse_panel_ids(std::string_view text, const std::string& source_name);
// The text of src/data/panel_ids.h as it was at build time.
const char* panel_ids_text();

// Help record layout.
constexpr size_t HELP_RECORD_HEADER = 5;         // length word, panel word, selector byte
constexpr uint8_t HELP_ANY_ITEM = 0x80;          // selector: any item of the panel
constexpr uint8_t HELP_PANEL_OPEN = 0x40;        // selector: panel open anywhere in the stack
constexpr uint8_t HELP_ITEM_MASK = 0x3F;
constexpr uint8_t HELP_ALIAS = 0xFF;             // text: use the next record's text
constexpr uint8_t HELP_ROW_END = 0x0D;
constexpr uint8_t HELP_INDENT = 0x01;            // followed by the column count
constexpr uint8_t HELP_PAGE_END = 0x00;
constexpr uint8_t HELP_HIGHLIGHT = '~';

// Room in the help window: 13 rows of 75 columns, the first two rows of a page 73.
constexpr unsigned HELP_PAGE_ROWS = 13;
constexpr unsigned HELP_ROW_COLUMNS = 75;
constexpr unsigned HELP_NARROW_ROWS = 2;
constexpr unsigned HELP_NARROW_COLUMNS = 73;

struct HelpTextResult {
    bool ok = false;
    std::vector<uint8_t> records;  // the records and the closing zero length word
    unsigned record_count = 0;
    std::string error;             // "source:line: what"
};

// Source format: see the head of data/help/helptext.txt.
HelpTextResult compile_help_text(std::string_view utf8_source, const PanelIds& panels,
                                 const std::string& source_name);

}  // namespace mklib
