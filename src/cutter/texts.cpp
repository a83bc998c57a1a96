/*
 * Keeps one constant table of screen texts for each language and hands out references to them.
 * CutterState binds one when it is constructed, and the prompts, the legend and the recovery read
 * through it, so the language is settled for the run.
 */
#include "cutter/texts.h"

namespace {

// The edge labels are padded to one length, so that each covers the one before it.
constexpr Texts kSpanish = {
    .example_sprite = "Ej. NAVE.SPR",
    .enter_is_zero = "Intro = 0",
    .right_adjustment = "Ajuste dcha:   ",
    .bottom_trim = "Recorte abajo: ",
    .left_trim = "Recorte izq:   ",
    .top_trim = "Recorte arriba:",
    .load_help_first = "permite ver si has",
    .load_help_second = "recortado bien el sprite",
    .leave_question = "\xA8VOLVER AL MENU (S/N)?",
    .leave_answer = "S ",
    .escape_legend = "= MENU",
    .no_such_file = "\xAD\xAD NO EXISTE ESE FICHERO !!",
};

// The leave answer needs its blank: AskToLeave compares it with the whole two-character field.
constexpr Texts kEnglish = {
    .example_sprite = "Eg. NAVE.SPR",
    .enter_is_zero = "Enter = 0",
    .right_adjustment = "Right edge:    ",
    .bottom_trim = "Bottom trim:   ",
    .left_trim = "Left trim:     ",
    .top_trim = "Top trim:      ",
    .load_help_first = "lets you check",
    .load_help_second = "whether it was cut well",
    .leave_question = "QUIT THE CUTTER (Y/N)?",
    .leave_answer = "Y ",
    .escape_legend = "= QUIT",
    .no_such_file = "!! THERE IS NO SUCH FILE !!",
};

}  // namespace

// The match is exact: "EN" or an empty code gives no language.
std::optional<Language> LanguageNamed(std::string_view code) {
  if (code == "es") return Language::kSpanish;
  if (code == "en") return Language::kEnglish;
  return std::nullopt;
}

// Every value but kEnglish gets the Spanish table, so a further language needs a branch here.
const Texts& TextsIn(Language language) {
  return language == Language::kEnglish ? kEnglish : kSpanish;
}
