#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The file QBasic's BSAVE writes for an integer array: the flag byte 0xFD, the segment and
// offset it was saved from, its length in bytes, then the elements, low byte first. BLOAD
// with an offset of its own ignores the saved address, so it is written as 0:0. Throws
// UserError for an array longer than the 16-bit length holds.
std::vector<uint8_t> BsaveBytes(std::span<const int16_t> elements);
