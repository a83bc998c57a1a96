#pragma once

#include <filesystem>
#include <string>

#include "cutter/texts.h"
#include "platform/machine.h"
#include "temp_folder.h"

// A fresh demo installation ("ruta.inf", DATA/, SPRITES/, PICS/ with the converter) in a folder
// of its own, removed afterwards; its menu screens in `language`. The converter is the shipped
// one, or the tests' build that takes a planted fault from SPRCUT_DOS_FAULT.
class Installation {
 public:
  enum class Converter { kShipped, kWithPlantedFaults };
  explicit Installation(Language language = Language::kSpanish,
                        Converter converter = Converter::kShipped);

  const std::filesystem::path& path() const { return folder_.path(); }
  std::filesystem::path operator/(const std::string& name) const { return path() / name; }

 private:
  TempFolder folder_;
};

// Runs the cutter in `folder` from start-up to its end and returns its exit status; the current
// folder is put back afterwards.
int RunCutterIn(const std::filesystem::path& folder, Machine& m);
