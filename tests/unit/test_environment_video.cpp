// The environment's video set-up as port writes: palette, 8-dot characters on VGA, bright
// backgrounds, grey DAC on a monochrome display, two character sets; display_on.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/host/fake_bios.h"
#include "shell/shell.h"

namespace {

using Writes = std::vector<std::pair<uint16_t, uint8_t>>;

struct EnvironmentVideo : ::testing::Test {
    sim::FakeBios bios;
    void SetUp() override {
        bios.install();
        sim::pc().port_in = [](uint16_t port) -> uint8_t { return port == 0x3CC ? 0x67 : 0x01; };
    }
    static Writes attr_pairs(const Writes& w) {
        Writes out;
        for (size_t i = 0; i + 1 < w.size(); ++i)
            if (w[i].first == 0x3C0 && w[i + 1].first == 0x3C0) {
                out.push_back({w[i].second, w[i + 1].second});
                ++i;
            }
        return out;
    }
};

TEST_F(EnvironmentVideo, ColourVgaSetUp) {
    shell::setup_environment_video();
    const Writes& w = sim::pc().port_out;
    Writes pairs = attr_pairs(w);  // the 16 palette pairs come first
    const uint8_t palette[16] = {0x00, 0x38, 0x3B, 0x03, 0x04, 0x3E, 0x3F, 0x07,
                                 0x00, 0x39, 0x3A, 0x01, 0x3C, 0x3F, 0x02, 0x07};
    ASSERT_GE(pairs.size(), 19u);
    for (uint8_t i = 0; i < 16; ++i) EXPECT_EQ(pairs[i], (std::pair<uint16_t, uint8_t>{i, palette[i]}));
    // Behind the palette: 8-dot characters, no panning, palette source on (VGA only), then
    // line graphics on and blinking off.
    std::vector<uint8_t> attr;
    for (auto& p : w)
        if (p.first == 0x3C0) attr.push_back(p.second);
    ASSERT_EQ(attr.size(), 32u + 7u);
    EXPECT_EQ(std::vector<uint8_t>(attr.begin() + 32, attr.end()),
              (std::vector<uint8_t>{0x10, 0x08, 0x13, 0x00, 0x20, 0x10, 0x04}));
    auto has = [&](uint16_t port, uint8_t v) {
        for (auto& p : w)
            if (p == std::pair<uint16_t, uint8_t>{port, v}) return true;
        return false;
    };
    EXPECT_TRUE(has(0x3C2, 0x63));  // clock select 0: 0x67 with bits 2-3 cleared
    EXPECT_FALSE(has(0x3C8, 0));    // colour display: the DAC is left alone
    ASSERT_GE(w.size(), 2u);
    EXPECT_EQ(w[w.size() - 2], (std::pair<uint16_t, uint8_t>{0x3C4, 0x03}));
    EXPECT_EQ(w.back(), (std::pair<uint16_t, uint8_t>{0x3C5, 0x04}));
    sim::pc().port_out.clear();
    shell::display_on();
    EXPECT_EQ(sim::pc().port_out, (Writes{{0x3C0, 0x20}}));
}

TEST_F(EnvironmentVideo, MonochromeDisplayGetsGreysAndNoEightDotStepOnEga) {
    sim::pc().at(0x40, 0x63) = 0xB4;  // monochrome CRT controller
    sim::pc().at(0x40, 0x89) = 0x00;  // not VGA
    shell::setup_environment_video();
    const Writes& w = sim::pc().port_out;
    Writes pairs = attr_pairs(w);
    EXPECT_EQ(pairs[16], (std::pair<uint16_t, uint8_t>{0x10, 0x04}));
    size_t i = 0;
    while (i < w.size() && w[i] != std::pair<uint16_t, uint8_t>{0x3C8, 0}) ++i;
    ASSERT_LT(i + 3 * 64, w.size());
    const uint8_t greys[4] = {0x00, 0x05, 0x11, 0x1C};
    for (int e = 0; e < 4; ++e)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(w[i + 1 + e * 3 + k], (std::pair<uint16_t, uint8_t>{0x3C9, greys[e]}));
    EXPECT_EQ(w[i + 3 * 64], (std::pair<uint16_t, uint8_t>{0x3C9, 0x3F}));  // entry 63
}

}  // namespace
