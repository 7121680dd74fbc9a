// The simulated keyboard controller.
#include "platform/host/fake_kbc.h"

#include "platform/host/sim_pc.h"

namespace sim {

void FakeKbc::attach() {
    pc().port_in = [this](uint16_t port) -> uint8_t {
        if (port == 0x64) return read_status();
        return port == 0x60 ? read_data() : 0;
    };
    pc().port_write = [this](uint16_t port, uint8_t v) {
        if (port == 0x60) write_data(v);
    };
}

void FakeKbc::arrive(uint8_t b) {
    data = b;
    output_full = true;
}

uint8_t FakeKbc::read_status() {
    ++status_reads;
    uint8_t status = 0x1C;  // system flag, command/data, not inhibited
    if (output_full) status |= 1;
    if (input_busy) {
        status |= 2;
        if (input_busy != FOREVER) --input_busy;
    }
    return status;
}

uint8_t FakeKbc::read_data() {
    output_full = false;
    return data;
}

void FakeKbc::write_data(uint8_t b) {
    if (input_busy) {
        lost.push_back(b);
        return;
    }
    taken.push_back({b, status_reads});
    if (b == 0xEE && keyboard_echoes) arrive(0xEE);
}

}  // namespace sim
