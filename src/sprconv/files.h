#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "platform/dos_files.h"

// Files as the installation's programs see them: through the DOS file layer, so names find files
// whatever their letter case and a name DOS refuses is refused here too.

// Refuses two of a run's outputs that name one file: the same name under DOS's letter case, or
// one spelt through "." or ".." parts or with the other separator.
void CheckNamedOnce(const std::vector<std::string>& paths);

// A run's input files, each read whole once, at the start of the run, and held open until its
// end, so that its outputs can be told apart from the very files read.
class Inputs {
 public:
  // The whole of the input file `path`, read from the disk on the first call only. Throws
  // UserError naming the file for a missing file, a folder, an empty file and any failure to read.
  const std::vector<uint8_t>& Read(const std::string& path);
  // Refuses, before anything is written, an output that is one of the files read (the same device
  // and inode, by any name or link), so that no run replaces what it reads.
  void CheckIsNotRead(const std::string& output) const;

 private:
  struct Input {
    std::string path;
    dos::File file;
    std::vector<uint8_t> bytes;
  };
  std::deque<Input> read_;  // a deque, so that the bytes handed out stay where they are
};

// Refuses, before anything is written, an output name DOS does not accept, a folder in the way,
// unless `force` a name that exists already, and an existing file that is one of `inputs`.
void CheckOutputs(const std::vector<std::string>& paths, bool force, const Inputs& inputs);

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
