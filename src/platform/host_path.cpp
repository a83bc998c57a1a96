/*
 * Joins and splits host paths purely as text at the last slash, without asking the file system.
 */
#include "platform/host_path.h"

namespace dos {

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string ParentOf(const std::string& host_path) {
  size_t slash = host_path.find_last_of('/');
  if (slash == std::string::npos) return "";
  // Cutting "/a" at its slash would leave an empty string, which stands for the current folder.
  if (slash == 0) return "/";
  return host_path.substr(0, slash);
}

std::string NameOf(const std::string& host_path) {
  size_t slash = host_path.find_last_of('/');
  return slash == std::string::npos ? host_path : host_path.substr(slash + 1);
}

}  // namespace dos
