#pragma once

#include <string>
#include <string_view>

#include "cutter/state.h"

// Which typed characters a field stores: "-./0-9" always, the letters and the blank only with
// kLettersAndNumbers.
enum class CharacterClass { kNumbers = 0, kLettersAndNumbers = 1 };

// The cutter's only way of taking text: a one-line field of `length` cells at the text cursor,
// typed into by overwriting through the key filter of `character_class`. Enter returns the whole
// field, blanks included; the comma key switches the menu mode and returns the empty text; Escape
// ends the program.
std::string EditLine(CutterState& s, int length, CharacterClass character_class,
                     std::string_view starting_text);

// What was typed into a field that EditLine returned: the blanks that pad it to its length are
// no part of a name or a number.
std::string TypedText(std::string_view field);
