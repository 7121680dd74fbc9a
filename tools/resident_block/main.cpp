// Builds the resident image of a library file with the shipped settings on the simulated PC
// and prints its size: what the installer would allocate for that configuration.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "data/settings_block.h"
#include "install/image_builder.h"
#include "library/store.h"
#include "platform/host/sim_pc.h"
#include "platform/memory_map.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: resident_block LIBRARY.BIN\n");
        return 2;
    }
    std::ifstream f(argv[1], std::ios::binary);
    std::vector<uint8_t> lib((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (lib.size() < 2) {
        std::fprintf(stderr, "resident_block: cannot read %s\n", argv[1]);
        return 1;
    }
    FarPtr store = FarPtr::at(memory_map::library_store());
    for (size_t i = 0; i < lib.size(); ++i) (store + i).write8(lib[i]);
    lib::set_store(store);
    data::settings_block = data::default_settings();
    uint32_t l = install::build_resident_image(0x8800);
    std::printf("%u %u\n", l, (l + 15) / 16);
    return 0;
}
