// DOS country tables installation.
#include "install/country_tables.h"

#include "data/settings_block.h"
#include "platform/services.h"

namespace install {

namespace {

// Writes the data behind DOS's length word if the table there has our length. DOSBox 0.74
// answers ID 4 with its DBCS table of length 0: writing 130 bytes there would corrupt it.
void install_table(uint8_t id, const void* table, uint16_t length) {
    FarAddr at;
    if (!svc::dos_country_table(id, at)) return;
    if (platform::peek16(far_seg(at), far_off(at)) != length) return;
    platform::copy_to_far(far_seg(at), uint16_t(far_off(at) + 2), table, length);
}

}  // namespace

void install_country_tables() {
    const auto& s = data::settings_block;
    // The lengths are the tables' own sizes, so a damaged length word in the settings can
    // never make us write past a table; DOS's length word already equals them.
    install_table(2, s.upcase.table, sizeof s.upcase.table);
    install_table(4, s.upcase.table, sizeof s.upcase.table);
    install_table(6, s.sort.table, sizeof s.sort.table);
}

}  // namespace install
