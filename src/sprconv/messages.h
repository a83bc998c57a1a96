#pragma once

#include <stdexcept>
#include <string>

// A failure to tell the user in one line, which names the file and the problem; the program then
// ends with status 1.
class UserError : public std::runtime_error {
 public:
  explicit UserError(const std::string& message) : std::runtime_error(message) {}
};

// Something the user should know that does not stop the work, on standard error.
void Note(const std::string& text);
