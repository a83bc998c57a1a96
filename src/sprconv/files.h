#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/dos_files.h"

// Files as the installation's programs see them: through the DOS file layer, so names find files
// whatever their letter case and a name DOS refuses is refused here too.

// The whole of an input file. Throws UserError naming the file for a missing file, a folder, an
// empty file and any failure to read.
std::vector<uint8_t> ReadInputFile(const std::string& path);
// Refuses what ReadInputFile would refuse but for the size, reading no more than the first byte.
void CheckInputFile(const std::string& path);

// Refuses, before anything is written, an output name DOS does not accept and, unless `force`,
// a name that exists already.
void CheckOutputName(const std::string& path, bool force);
// The same for each of a run's outputs, and refuses two that DOS takes for one name.
void CheckOutputNames(const std::vector<std::string>& paths, bool force);

// Writes the whole file beside its target and then puts it in place, so that a failure never
// leaves a half-written file. Throws UserError naming the file.
void WriteOutputFile(const std::string& path, std::span<const uint8_t> bytes);
void WriteOutputFile(const std::string& path, const std::string& text);

// Output files written as WriteOutputFile does but put in place together by Commit, so that a
// run writing many files flushes the disk once for all of them. Dropped without Commit, it
// replaces none. Throws UserError naming the file.
class OutputFiles {
 public:
  void Write(const std::string& path, std::span<const uint8_t> bytes);
  void Write(const std::string& path, const std::string& text);
  void Commit();

 private:
  dos::ReplacementBatch batch_;
};

// The text of a DOS error, for messages.
std::string DosErrorText(dos::Error error);
