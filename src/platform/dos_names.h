#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// DOS names on the host: letter case does not tell them apart, and both '/' and '\' separate
// folders.
namespace dos {

// Whether DOS takes the two names for one: its letters have no case.
bool SameName(std::string_view a, std::string_view b);

// A name DOS accepts: no control character, quotation mark or one of + , : ; < = > [ ] |
// in any of its parts.
bool IsValidName(std::string_view path);

// The host path that a DOS-style path names: each part that exists in another letter case is
// taken in that case (FindEntry in folder_index.h says which, where several do). Parts that do not
// exist are kept as given.
std::string ResolvePath(std::string_view path);

// ResolvePath with each part looked up by `find`, which FindEntry's contract binds.
using EntryFinder = std::function<std::optional<std::string>(const std::string&, std::string_view)>;
std::string ResolvePathWith(std::string_view path, const EntryFinder& find);

}  // namespace dos
