// Writing the upper-case and collating tables of the settings block into DOS's country tables.
#pragma once

namespace install {

// For information IDs 2 (upper case), 4 (file-name upper case) and 6 (collating sequence):
// asks DOS where its table is and overwrites it in place. A table is written only when the
// length word DOS keeps there equals ours (0x80, 0x100); any other table is left alone, as is
// one DOS does not report.
void install_country_tables();

}  // namespace install
