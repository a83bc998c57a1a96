/*
 * Checks the glyph table and its lookup by code: no code appears twice, the required characters
 * are present and can be told apart, and a code without a glyph gives blank rows.
 */
#include "platform/font.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

constexpr std::array<uint8_t, 8> kBlank{};

std::vector<uint8_t> RequiredCodes() {
  std::vector<uint8_t> codes;
  for (int code = 32; code <= 126; ++code) codes.push_back(static_cast<uint8_t>(code));
  codes.insert(codes.end(), {0xA8, 0xAD, 0xDC});
  return codes;
}

TEST(Font, HoldsEachCodeOnceAndTheCharactersTheProgramsPrint) {
  std::set<uint8_t> seen;
  for (const FontGlyph& glyph : FontGlyphs()) {
    EXPECT_TRUE(seen.insert(glyph.code).second) << "code " << int{glyph.code} << " twice";
    EXPECT_EQ(Glyph(glyph.code), glyph.rows) << int{glyph.code};
  }
  for (uint8_t code : RequiredCodes()) EXPECT_TRUE(seen.count(code)) << "no glyph " << int{code};
}

TEST(Font, PrintableGlyphsAreDistinctInkedAndLeaveTheRightColumnBlank) {
  std::map<std::array<uint8_t, 8>, uint8_t> owner;
  for (uint8_t code : RequiredCodes()) {
    const auto& rows = Glyph(code);
    // When the rows are already there, emplace keeps the earlier entry, so the message can name
    // the code that this one looks like.
    auto [it, fresh] = owner.emplace(rows, code);
    EXPECT_TRUE(fresh) << int{code} << " looks like " << int{it->second};
    if (code == ' ') {
      EXPECT_EQ(rows, kBlank);
      continue;
    }
    EXPECT_NE(rows, kBlank) << int{code};
    if (code == '_' || code == 0xDC) continue;  // these join up with their neighbours
    // Bit 0 is the rightmost column, which keeps neighbouring characters apart: a row of 0x7E
    // passes and 0x7F fails.
    for (int row = 0; row < 8; ++row) EXPECT_EQ(rows[row] & 1, 0) << int{code} << " row " << row;
  }
}

TEST(Font, LowerHalfBlockAndMissingCodes) {
  EXPECT_EQ(Glyph(0xDC), (std::array<uint8_t, 8>{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Glyph(0x01), kBlank);
}

}  // namespace
