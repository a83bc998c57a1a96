#pragma once

#include <optional>
#include <string_view>

// The language of the program's own texts on the screen. Spanish is the program as it always
// was; English puts each text in the same place, never longer than the Spanish one.
enum class Language { kSpanish, kEnglish };

// The language of a code given on the command line or by the page: "es" or "en".
std::optional<Language> LanguageNamed(std::string_view code);

// The texts that differ between the languages. Code page 437 bytes.
struct Texts {
  std::string_view example_sprite;  // under the sprite name field
  std::string_view enter_is_zero;   // under the edge fields
  std::string_view right_adjustment;
  std::string_view bottom_trim;
  std::string_view left_trim;
  std::string_view top_trim;
  std::string_view load_help_first;
  std::string_view load_help_second;
  std::string_view leave_question;
  std::string_view leave_answer;  // the leave field as it returns the answer that ends the run
  std::string_view escape_legend;
  std::string_view no_such_file;
};

const Texts& TextsIn(Language language);
