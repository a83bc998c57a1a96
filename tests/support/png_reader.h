#pragma once

#include <string>

#include "frontend/headless/png.h"

// Reads an 8-bit indexed PNG as it is stored, without converting indexes or palette; anything
// else fails with a reason in `error`.
bool ReadIndexedPng(const std::string& path, IndexedPng& image, std::string& error);
