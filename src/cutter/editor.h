#pragma once

#include <string>
#include <string_view>

#include "cutter/state.h"

// The cutter's only way of taking text: a one-line field of `length` cells at the text cursor,
// typed into by overwriting through the key filter (`character_class` 1 takes letters, the blank
// and "-./0-9"; any other value only "-./0-9"). Enter returns the whole field, blanks included;
// the comma key switches the menu mode and returns the empty text; Escape ends the program.
std::string EditLine(CutterState& s, int length, int character_class,
                     std::string_view starting_text);

// What was typed into a field that EditLine returned: the blanks that pad it to its length are
// no part of a name or a number.
std::string TypedText(std::string_view field);
