// Installer pieces: sound timing from the calibration count, hooking a vector with and
// without tracing, naming a tracking utility's release record.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/settings_block.h"
#include "install/install.h"
#include "platform/host/fake_bios.h"
#include "install/start_state.h"

namespace {

struct TimingCase {
    uint16_t e;
    uint16_t expected[6];  // u = 104448 / E, then 50u, 3u, 37u, 12u, 75u, each at most FFFFh
};

TEST(SoundTiming, QuotientAndProductsSaturateInsteadOfWrapping) {
    const TimingCase cases[] = {
        {1000, {104, 5200, 312, 3848, 1248, 7800}},
        {65535, {1, 50, 3, 37, 12, 75}},
        {20, {5222, 0xFFFF, 15666, 0xFFFF, 62664, 0xFFFF}},   // 50u = 261100 would wrap to 64492
        {2, {0xCC00, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
        {1, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},  // the quotient would not fit
        {0, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
    };
    for (const TimingCase& c : cases) {
        uint16_t out[6];
        install::sound_timing_from(c.e, out);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], c.expected[i]) << "E " << c.e << " count " << i;
    }
}

// hook_vector over a scripted chain: program X at 2000:0100 passes on through its stored
// pointer at 2000:0200 into ROM at F000:1300.
class HookVectorTest : public ::testing::Test {
  protected:
    static constexpr uint16_t X = 0x2000, SAVE_SEG = 0x3000, SAVE_OFF = 0x0016;
    static constexpr FarAddr ROM = far_addr(0xF000, 0x1300), HANDLER = far_addr(0x3000, 0x0000);
    sim::FakeBios bios;
    data::SettingsBlock saved = data::settings_block;
    std::vector<std::pair<uint16_t, uint16_t>> path;  // positions the "processor" passes

    void SetUp() override {
        bios.install();
        auto& pc = sim::pc();
        pc.rom.push_back({0xF0000, 0x100000});
        pc.at(0x0070, 0x0024) = 0x00;
        pc.at(0x0070, 0x0025) = 0x01;  // first MCB at 0100, a small system block
        pc.at(0x0100, 0) = 'M';
        pc.at(0x0100, 3) = 0x10;
        const uint8_t code[] = {0x2E, 0xFF, 0x2E, 0x00, 0x02};  // jmp far cs:[0200]
        std::memcpy(&pc.at(X, 0x0100), code, sizeof code);
        put(X, 0x0200, ROM);
        pc.at(0x0800, 0x0040) = 0x26;  // the traced call: es: call far [bx]
        pc.at(0x0800, 0x0041) = 0xFF;
        pc.at(0x0800, 0x0042) = 0x1F;
        pc.traced_call = [this](uint16_t vector_off, platform::StepFunction step) {
            platform::TrapFrame f{};
            f.ebx = vector_off;
            f.ss = 0x0900;
            f.esp = 0x0F00;
            std::vector<std::pair<uint16_t, uint16_t>> all{{0x0800, 0x0040}};
            all.insert(all.end(), path.begin(), path.end());
            for (auto [cs, ip] : all) {
                platform::poke16(0x0900, 0x0F00, ip);
                platform::poke16(0x0900, 0x0F02, cs);
                platform::poke16(0x0900, 0x0F04, uint16_t(FLAG_TF));
                step(f);
                if (!(platform::peek16(0x0900, 0x0F04) & FLAG_TF)) return;
            }
        };
        data::settings_block.release_info = data::option::RELEASE_INFO_DELETE;
    }
    void TearDown() override { data::settings_block = saved; }
    static void put(uint16_t seg, uint16_t off, FarAddr a) { platform::poke32(seg, off, a); }
    static FarAddr get(uint16_t seg, uint16_t off) { return platform::peek32(seg, off); }
};

TEST_F(HookVectorTest, IntTraceOnPutsTheHandlerBetweenTheLastProgramAndTheBios) {
    data::settings_block.int_trace = data::option::ON_FIRST_ON;
    sim::pc().set_vector(0x10, far_addr(X, 0x0100));
    path = {{X, 0x0100}, {0xF000, 0x1300}};
    install::hook_vector(0x10, HANDLER, SAVE_SEG, SAVE_OFF);
    EXPECT_EQ(sim::pc().vector(0x10), far_addr(X, 0x0100));
    EXPECT_EQ(get(X, 0x0200), HANDLER);
    EXPECT_EQ(get(SAVE_SEG, SAVE_OFF), ROM);
}

TEST_F(HookVectorTest, IntTraceOffPutsTheHandlerInFront) {
    data::settings_block.int_trace = data::option::ON_FIRST_OFF;
    sim::pc().set_vector(0x10, far_addr(X, 0x0100));
    path = {{X, 0x0100}, {0xF000, 0x1300}};
    install::hook_vector(0x10, HANDLER, SAVE_SEG, SAVE_OFF);
    EXPECT_EQ(sim::pc().vector(0x10), HANDLER);
    EXPECT_EQ(get(SAVE_SEG, SAVE_OFF), far_addr(X, 0x0100));
    EXPECT_EQ(get(X, 0x0200), ROM);
}

TEST_F(HookVectorTest, VectorStraightAtTheBiosTakesTheHandlerItself) {
    data::settings_block.int_trace = data::option::ON_FIRST_ON;
    sim::pc().set_vector(0x10, ROM);
    path = {{0xF000, 0x1300}};
    install::hook_vector(0x10, HANDLER, SAVE_SEG, SAVE_OFF);
    EXPECT_EQ(sim::pc().vector(0x10), HANDLER);
    EXPECT_EQ(get(SAVE_SEG, SAVE_OFF), ROM);
}

// A release record: 19 bytes, n five-byte entries, then the 16-bit sum of all before it.
std::vector<uint8_t> release_record(uint8_t n) {
    std::vector<uint8_t> r(19 + 5 * n);
    for (size_t i = 0; i < r.size(); ++i) r[i] = uint8_t(0x30 + i * 7);
    r[14] = n;
    uint16_t sum = 0;
    for (uint8_t b : r) sum = uint16_t(sum + b);
    r.push_back(uint8_t(sum));
    r.push_back(uint8_t(sum >> 8));
    return r;
}

TEST(ReleaseRecord, AValidRecordIsNamedAndItsSumKeptValid) {
    sim::FakeBios bios;
    bios.install();
    for (uint8_t n : {0, 3}) {
        auto rec = release_record(n);
        std::memcpy(&sim::pc().at(0x4000, 0), rec.data(), rec.size());
        ASSERT_TRUE(install::name_release_record(0x4000)) << int(n);
        const uint8_t* at = &sim::pc().at(0x4000, 0);
        EXPECT_EQ(std::memcmp(at + 2, "<<Vesk>>\0", 9), 0);
        EXPECT_EQ(std::memcmp(at + 11, rec.data() + 11, rec.size() - 2 - 11), 0) << "the rest unchanged";
        uint16_t sum = 0;
        size_t len = 19 + 5 * n;
        for (size_t i = 0; i < len; ++i) sum = uint16_t(sum + at[i]);
        EXPECT_EQ(at[len] | at[len + 1] << 8, sum);
    }
}

TEST(ReleaseRecord, ABadSumLeavesEverythingAlone) {
    sim::FakeBios bios;
    bios.install();
    auto rec = release_record(2);
    rec.back() ^= 0x01;
    std::memcpy(&sim::pc().at(0x4000, 0), rec.data(), rec.size());
    EXPECT_FALSE(install::name_release_record(0x4000));
    EXPECT_EQ(std::memcmp(&sim::pc().at(0x4000, 0), rec.data(), rec.size()), 0);
}

}  // namespace

namespace {

// uninstall_driver's refusals happen before anything is touched.
struct RefusalCase {
    const char* what;
    bool answers;
    uint16_t answer_ax;    // AX the driver leaves (5665h: unchanged)
    bool signature;        // the block's MCB carries the name of this build's driver
    install::Removal expected;
};

TEST(Uninstall, RefusesWithoutTouchingAnything) {
    const RefusalCase cases[] = {
        {"no driver answers", false, 0x5665, true, install::Removal::not_resident},
        {"a driver that must not be removed (AL = 56h)", true, 0x5656, true, install::Removal::not_resident},
        {"a driver of another build", true, 0x5665, false, install::Removal::other_build},
    };
    constexpr uint16_t SEG = 0x4000;
    for (const RefusalCase& c : cases) {
        sim::FakeBios bios;
        bios.install();
        FarAddr driver = far_addr(0xC000, 0x0100);
        sim::pc().place(driver, [&](Regs& r) {
            if (c.answers && r.ax == 0x5665 && r.bx == 0) {
                r.ax = c.answer_ax;
                r.bx = SEG;
            }
        });
        install::start_state.video_vector = driver;
        sim::pc().set_vector(0x10, driver);
        if (c.signature) std::memcpy(&sim::pc().at(SEG - 1, 8), "<<Vesk>>", 8);
        for (uint16_t i = 0; i < 0x60; ++i) sim::pc().at(SEG, i) = uint8_t(0xA0 + i);
        std::vector<uint8_t> before(&sim::pc().at(0, 0), &sim::pc().at(0, 0) + 0x400);
        std::vector<uint8_t> fields(&sim::pc().at(SEG, 0), &sim::pc().at(SEG, 0) + 0x60);

        EXPECT_EQ(install::uninstall_driver(false), c.expected) << c.what;
        EXPECT_EQ(std::vector<uint8_t>(&sim::pc().at(0, 0), &sim::pc().at(0, 0) + 0x400), before) << c.what;
        EXPECT_EQ(std::vector<uint8_t>(&sim::pc().at(SEG, 0), &sim::pc().at(SEG, 0) + 0x60), fields) << c.what;
    }
}

}  // namespace
