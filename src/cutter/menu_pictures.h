#pragma once

#include <string>
#include <vector>

// The pictures that the picture menu can open from the installation in the current folder, as
// a user types them: each SCI picture ("NAVE.SCI"), and each palette file with a screen image
// of the same name that no SCI picture of that name was converted into ("BOSQUE.PAL" and
// "BOSQUE.DAT" as "BOSQUE.PAL BOSQUE.DAT"). In upper case and sorted; empty when "ruta.inf" or
// the picture folder cannot be read.
std::vector<std::string> MenuPictures();
