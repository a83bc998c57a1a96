#pragma once

#include <string>

// Host paths as the DOS-style file layer builds them: '/' separates folders, and an empty folder
// is the current one.
namespace dos {

// `name` inside `folder`.
std::string JoinPath(const std::string& folder, const std::string& name);

// The folder that holds `host_path`: empty for a bare name, "/" for a name at the root.
std::string ParentOf(const std::string& host_path);

// The last part of `host_path`.
std::string NameOf(const std::string& host_path);

}  // namespace dos
