// Memory placement: the candidate rule, the block search over a simulated MCB chain with
// upper memory, and the MCB walk that gives the other blocks back.
#include <gtest/gtest.h>

#include <vector>

#include "install/placement.h"
#include "platform/host/fake_dos_memory.h"

namespace {

// ---------------------------------------------------------------------------------------
// The rule folded over candidates in any order gives the lowest candidate at or above the
// request, else the highest below it.

uint16_t documented_choice(const std::vector<uint16_t>& xs, uint16_t r) {
    int above = -1, below = -1;
    for (uint16_t x : xs) {
        if (x >= r && (above < 0 || x < above)) above = x;
        if (x < r && x > below) below = x;
    }
    return uint16_t(above >= 0 ? above : below);
}

TEST(CandidateRule, ChoosesTheLowestAtOrAboveTheRequestElseTheHighestBelow) {
    const std::vector<uint16_t> sets[] = {
        {0x1200, 0x7000}, {0x7000, 0x1200}, {0x1200, 0x7000, 0xC900}, {0xC900, 0x7000, 0x1200},
        {0x1200, 0x5000}, {0x5000, 0x1200}, {0x5000, 0x9000, 0x8000, 0x2000}, {0x9000}, {0x0800, 0x0400}};
    const uint16_t requests[] = {0x0000, 0x1200, 0x1201, 0x5000, 0x7000, 0xC800, 0xFFFF};
    for (const auto& xs : sets) {
        for (uint16_t r : requests) {
            uint16_t g = xs[0];
            for (size_t i = 1; i < xs.size(); ++i)
                if (install::better_candidate(g, xs[i], r)) g = xs[i];
            EXPECT_EQ(g, documented_choice(xs, r)) << "request " << std::hex << r << " first " << xs[0];
        }
    }
}

// ---------------------------------------------------------------------------------------
// Search over a chain: DOS at 0100, the installer's process at 0200 (its block already
// given back, as after the move), other programs between the free blocks, the link MCB at
// 9FFF and upper memory from C000.

constexpr uint16_t PSP = 0x0201, OTHER = 0x0050, SYS = sim::FakeDosMemory::SYSTEM;
constexpr uint16_t P = 0x0200;

struct PlaceCase {
    const char* what;
    std::vector<std::pair<uint16_t, uint16_t>> blocks;  // (MCB, owner); free blocks owner 0
    uint16_t end, link;
    uint16_t request;
    bool found;
    uint16_t segment;
};

// Conventional layout with free blocks at 1200 and 7000 (data segments), each 0x1000 paras.
std::vector<std::pair<uint16_t, uint16_t>> conventional(bool free5000 = false) {
    std::vector<std::pair<uint16_t, uint16_t>> b = {{0x0100, SYS}, {0x0200, OTHER}, {0x11FF, 0}, {0x21FF, OTHER}};
    if (free5000) {
        b.push_back({0x4FFF, 0});
        b.push_back({0x5FFF, OTHER});
    } else {
        b.push_back({0x6FFF, 0});
        b.push_back({0x7FFF, OTHER});
    }
    b.push_back({0x9FFF, SYS});
    return b;
}

std::vector<std::pair<uint16_t, uint16_t>> with_upper(std::vector<std::pair<uint16_t, uint16_t>> b) {
    b.push_back({0xC8FF, 0});     // C900, 0x0800 paras
    b.push_back({0xD100, OTHER});
    return b;
}

class PlaceTest : public ::testing::TestWithParam<PlaceCase> {
  protected:
    sim::FakeBios bios;
    sim::FakeDosMemory dos;
};

TEST_P(PlaceTest, ChoosesTheBlockAndGivesTheRestBack) {
    const PlaceCase& c = GetParam();
    bios.install();
    dos.build(c.blocks, c.end, c.link);
    dos.psp = PSP;
    dos.strategy = 0x0001;  // best fit, as a user may have left it
    dos.attach(bios);
    auto before = dos.chain();

    install::BlockChoice g = install::place_block(P, c.request, PSP);

    ASSERT_EQ(g.found, c.found) << c.what;
    if (c.found) EXPECT_EQ(g.segment, c.segment) << c.what;
    auto after = dos.chain();
    ASSERT_EQ(after.size(), before.size()) << c.what << ": whole blocks were taken, none split";
    for (size_t i = 0; i < after.size(); ++i) {
        uint16_t expected_owner = c.found && after[i].mcb + 1 == c.segment ? PSP : before[i].owner;
        EXPECT_EQ(after[i].owner, expected_owner) << c.what << " MCB " << std::hex << after[i].mcb;
        EXPECT_EQ(after[i].size, before[i].size) << c.what << " MCB " << std::hex << after[i].mcb;
    }
    EXPECT_EQ(dos.strategy, 0x0001) << c.what;
    EXPECT_FALSE(dos.linked) << c.what;
    // Upper memory was linked and strategy 80h set before the first allocation.
    std::vector<uint16_t> head(dos.calls.begin(), dos.calls.begin() + std::min<size_t>(dos.calls.size(), 4));
    if (c.link)
        EXPECT_EQ(head, (std::vector<uint16_t>{0x5800, 0x5802, 0x5803, 0x5801})) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceTest,
    ::testing::Values(
        PlaceCase{"no request: the lowest of 1200 and 7000", conventional(), 0xA000, 0, 0, true, 0x1200},
        PlaceCase{"/m7000 with 1200, 7000 and upper C900", with_upper(conventional()), 0xF000, 0x9FFF, 0x7000, true, 0x7000},
        PlaceCase{"/m7000 with 1200 and 5000 only: the highest below", conventional(true), 0xA000, 0, 0x7000, true, 0x5000},
        PlaceCase{"/mC800 with upper C900 large enough", with_upper(conventional()), 0xF000, 0x9FFF, 0xC800, true, 0xC900},
        PlaceCase{"no request with upper memory: still the lowest", with_upper(conventional()), 0xF000, 0x9FFF, 0, true, 0x1200},
        PlaceCase{"/mC800 without upper memory links: the highest below", conventional(), 0xA000, 0, 0xC800, true, 0x7000},
        // 1200 is one paragraph short of P; 2000 is exactly P.
        PlaceCase{"a block one paragraph short is never chosen",
                  {{0x0100, SYS}, {0x11FF, 0}, {0x11FF + P, OTHER}, {0x1FFF, 0}, {0x1FFF + P + 1, OTHER}, {0x9FFF, SYS}},
                  0xA000, 0, 0x1200, true, 0x2000},
        PlaceCase{"no block large enough: nothing chosen, everything given back",
                  {{0x0100, SYS}, {0x11FF, 0}, {0x11FF + P, OTHER}, {0x1FFF, 0}, {0x1FFF + P / 2, OTHER}, {0x9FFF, SYS}},
                  0xA000, 0, 0, false, 0}));

TEST(ReleaseBlocks, FreesTheOwnersBlocksButTheKeptOne) {
    sim::FakeBios bios;
    sim::FakeDosMemory dos;
    bios.install();
    dos.build({{0x0100, SYS}, {0x0200, PSP}, {0x0300, OTHER}, {0x0400, PSP}, {0x0500, PSP}, {0x0600, OTHER}}, 0x0700);
    dos.attach(bios);
    install::release_blocks(PSP, 0x0401);
    std::vector<uint16_t> owners;
    for (const auto& b : dos.chain()) owners.push_back(b.owner);
    EXPECT_EQ(owners, (std::vector<uint16_t>{SYS, 0, OTHER, PSP, 0, OTHER}));
}

TEST(ReleaseBlocks, StopsAtADamagedChain) {
    sim::FakeBios bios;
    sim::FakeDosMemory dos;
    bios.install();
    dos.build({{0x0100, SYS}, {0x0200, PSP}, {0x0300, PSP}}, 0x0400);
    dos.attach(bios);
    sim::pc().at(0x0200, 0) = 'X';  // not an MCB: the walk must not go on through garbage
    install::release_blocks(PSP, 0);
    EXPECT_EQ(sim::pc().at(0x0300, 1), uint8_t(PSP));
}

}  // namespace
