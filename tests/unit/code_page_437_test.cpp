#include "frontend/common/code_page_437.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CodePage437, KeepsTheCharactersTheCodePageHas) {
  const struct {
    const char* utf8;
    std::string codes;
  } cases[] = {
      {"az AZ 09,.", "az AZ 09,."},
      {"\xC3\xB1\xC3\x91\xC3\xA7", "\xA4\xA5\x87"},      // ñ Ñ ç
      {"\xC2\xBF\xC2\xA1", "\xA8\xAD"},                  // ¿ ¡
      {"\xE2\x96\x84\xCE\xB1\xC2\xA0", "\xDC\xE0\xFF"},  // ▄ α no-break space
      {"\xE2\x82\xAC", ""},                              // € is not in the code page
      {"\xF0\x9F\x98\x80x", "x"},                        // nor are emoji
      {"\t\r\x7F", ""},                                  // control characters
      {"\xC3", ""},                                      // cut short
      {"\xC3x", "x"},                                    // broken, then a character
      {"\xFF\xFE"
       "a",
       "a"},  // never UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCodePage437(c.utf8), c.codes) << c.utf8;
}

}  // namespace
