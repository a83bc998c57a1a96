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
// Refuses two of a run's outputs that name one file: the same name under DOS's letter case, or
// one spelt through "." or ".." parts.
void CheckNamedOnce(const std::vector<std::string>& paths);
// CheckNamedOnce, then CheckOutputName for each.
void CheckOutputNames(const std::vector<std::string>& paths, bool force);
// Refuses, before anything is written, an output that is one of the run's inputs (the same device
// and inode, by any name or link), so that no run replaces what it reads.
void CheckNoOutputIsInput(const std::vector<std::string>& outputs,
                          const std::vector<std::string>& inputs);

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

// The text of a DOS error number, for messages.
std::string DosErrorText(int error);
