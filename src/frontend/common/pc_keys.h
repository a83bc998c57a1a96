#pragma once

#include <cstdint>
#include <optional>

// The PC's scan code for Alt with a key of the main block, named by the character printed on
// it on a US keyboard ('A' to 'Z', '0' to '9'). Host scan codes name key positions, as the
// PC's do, so Alt+Q is 0x10 on every layout. nullopt for any other key.
std::optional<uint8_t> AltScan(char key_cap);
