/*
 * Checks that the outcome of a conversion survives being packed into bytes and unpacked again: a
 * pair keeps its bytes, and a UserError is thrown again with the same text.
 */
#include "frontend/web/conversion_result.h"

#include <gtest/gtest.h>

#include "sprconv/messages.h"

namespace {

TEST(ConversionResult, APairAndARefusalComeOutAsTheyWentIn) {
  // Parts longer than 65535 bytes, as a screen image is, and of bytes of every value.
  PicturePair pair;
  // 7 shares no factor with 256, so the 768 entries run through all byte values three times.
  for (int i = 0; i < 768; ++i) pair.palette.push_back(static_cast<uint8_t>(i * 7));
  for (int i = 0; i < 64007; ++i) pair.screen_image.push_back(static_cast<uint8_t>(i % 251));
  const PicturePair back = UnpackedConversion(PackedConversion([&] { return pair; }));
  EXPECT_EQ(back.palette, pair.palette);
  EXPECT_EQ(back.screen_image, pair.screen_image);

  const std::vector<uint8_t> refused =
      PackedConversion([]() -> PicturePair { throw UserError("ships.png: cut short"); });
  try {
    UnpackedConversion(refused);
    ADD_FAILURE() << "a refusal gave a pair";
  } catch (const UserError& error) {
    EXPECT_STREQ(error.what(), "ships.png: cut short");
  }
}

}  // namespace
