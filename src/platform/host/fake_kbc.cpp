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
    aux_full = false;
}

uint8_t FakeKbc::read_status() {
    ++status_reads;
    if (!output_full && !queue.empty()) {
        data = queue.front().byte;
        aux_full = queue.front().aux;
        output_full = true;
        queue.pop_front();
    }
    uint8_t status = 0x1C;  // system flag, command/data, not inhibited
    if (output_full) status |= 1;
    if (aux_full) status |= 0x20;
    if (input_busy) {
        status |= 2;
        if (input_busy != FOREVER) --input_busy;
    }
    return status;
}

uint8_t FakeKbc::read_data() {
    ++data_reads;
    output_full = false;
    aux_full = false;
    return data;
}

void FakeKbc::write_data(uint8_t b) {
    if (input_busy) {
        lost.push_back(b);
        return;
    }
    taken.push_back({b, status_reads});
    if (b != 0xEE) return;
    if (mouse_before_answer.empty() && keys_before_answer.empty()) {
        if (keyboard_echoes) arrive(0xEE);
        return;
    }
    for (uint8_t m : mouse_before_answer) queue.push_back({m, true});
    for (uint8_t k : keys_before_answer) queue.push_back({k, false});
    keys_before_answer.clear();
    if (keyboard_echoes) queue.push_back({0xEE, false});
}

}  // namespace sim
