// The platform's chip accesses seen through the simulated PC's register file: plane 2 opened
// and closed, read-modify-write of an indexed register, the attribute flip-flop, the input
// status waits and the calibration's timer count.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "install/install.h"
#include "platform/host/fake_bios.h"
#include "platform/vga.h"

namespace {

using Writes = std::vector<std::pair<uint16_t, uint8_t>>;

struct PlatformChips : ::testing::Test {
    sim::FakeBios bios;
    void SetUp() override { bios.install(); }
    sim::Chips& chips() { return sim::pc().chips; }
};

// The character generator for the CPU: plane 2 alone, sequential bytes, A000 for 64 KB,
// reads from plane 2; closed: planes 0 and 1, odd/even text addressing at B800 (B000 on a
// monochrome display), reads from plane 0. Interrupts are off only while the unit changes.
TEST_F(PlatformChips, PlaneTwoOpenAndCloseProgramTheStandardRegisters) {
    struct Case {
        uint8_t crtc_low;
        uint8_t closed_misc;
    } cases[] = {{0xD4, 0x0E}, {0xB4, 0x0A}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.crtc_low));
        sim::pc().at(0x40, 0x63) = c.crtc_low;
        vga::plane2_open();
        EXPECT_EQ(chips().sequencer[2], 0x04);
        EXPECT_EQ(chips().sequencer[4], 0x07);
        EXPECT_EQ(chips().graphics[5], 0x00);
        EXPECT_EQ(chips().graphics[6], 0x04);
        EXPECT_EQ(chips().graphics[4], 0x02);
        EXPECT_TRUE(sim::pc().interrupts_enabled);
        vga::plane2_close();
        EXPECT_EQ(chips().sequencer[2], 0x03);
        EXPECT_EQ(chips().sequencer[4], 0x03);
        EXPECT_EQ(chips().graphics[5], 0x10);
        EXPECT_EQ(chips().graphics[6], c.closed_misc);
        EXPECT_EQ(chips().graphics[4], 0x00);
        EXPECT_TRUE(sim::pc().interrupts_enabled);
    }
}

TEST_F(PlatformChips, UpdateKeepsTheMaskedBitsOfTheRegisterRead) {
    sim::pc().port_in = [](uint16_t port) -> uint8_t { return port == 0x3D5 ? 0xCF : 0xFF; };
    vga::update_indexed(0x3D4, 0x09, 0xE0, 0x07);
    EXPECT_EQ(sim::pc().port_out, (Writes{{0x3D4, 0x09}, {0x3D5, 0xC7}})) << "index once, then the data";
    EXPECT_EQ(chips().crtc[9], 0xC7);
}

// Index, value, index, value through one port; a status read sets the flip-flop to "index"
// again, so a write left half done cannot swap the next pair.
TEST_F(PlatformChips, AttributeWritesAlternateIndexAndValue) {
    vga::write_attribute(0x10, 0x04);
    vga::write_attribute(0x05, 0x3E);
    EXPECT_EQ(chips().attribute[0x10], 0x04);
    EXPECT_EQ(chips().attribute[0x05], 0x3E);
    platform::outb(0x3C0, 0x01);  // an index with no value behind it
    vga::input_status();
    vga::write_attribute(0x13, 0x00);
    EXPECT_EQ(chips().attribute[0x13], 0x00);
    EXPECT_EQ(chips().attribute[0x01], 0x00) << "the index left alone was not taken as a value";
}

TEST_F(PlatformChips, InputStatusIsBesideTheCrtController) {
    sim::pc().at(0x40, 0x63) = 0xD4;
    EXPECT_EQ(vga::input_status_port(), 0x3DA);
    sim::pc().at(0x40, 0x63) = 0xB4;
    EXPECT_EQ(vga::input_status_port(), 0x3BA);
}

// A wait ends on the first poll that shows the bits; an adapter that never shows them costs
// 65535 polls, not a hang.
TEST_F(PlatformChips, StatusWaitsEndOnTheBitsOrGiveUp) {
    int polls = 0;
    uint8_t status = 0;
    sim::pc().port_in = [&](uint16_t port) -> uint8_t {
        if (port == 0x3DA) ++polls;
        return status;
    };
    status = 0x09;
    vga::wait_status(0x08, true);
    EXPECT_EQ(polls, 1);
    polls = 0;
    status = 0x01;
    vga::wait_status(0x08, true);
    EXPECT_EQ(polls, 0xFFFF);
    polls = 0;
    vga::wait_status(0x01, false);
    EXPECT_EQ(polls, 0xFFFF);
}

// Channel 2 started from 65536 in mode 3 with its gate on and the speaker's bit as it was,
// port B given back, the count latched and read low byte first; the result is the counts
// that passed.
TEST_F(PlatformChips, CalibrationCountsWithTimerChannelTwo) {
    std::vector<uint8_t> count = {0x34, 0x12};  // 0x1234 left: 0xEDCC counts passed
    sim::pc().port_in = [&](uint16_t port) -> uint8_t {
        if (port == 0x61) return 0x4C;
        if (port != 0x42 || count.empty()) return 0xFF;
        uint8_t b = count.front();
        count.erase(count.begin());
        return b;
    };
    EXPECT_EQ(install::measure_speed(), 0xEDCC);
    EXPECT_EQ(sim::pc().port_out, (Writes{{0x61, 0x4D}, {0x43, 0xB6}, {0x42, 0}, {0x42, 0}, {0x61, 0x4C}, {0x43, 0x80}}));
    EXPECT_EQ(chips().channel2_reload, 0);
    EXPECT_EQ(chips().port_b, 0x4C);
    EXPECT_TRUE(count.empty()) << "both bytes of the count read";
    EXPECT_TRUE(sim::pc().interrupts_enabled);
}

}  // namespace
