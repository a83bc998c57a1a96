/*
 * Makes a chosen kind of file operation fail once, at its nth call, with a chosen errno. Planting
 * a fault installs TakePlantedFault as the file layer's hook, stores the fault for its kind and
 * restarts that kind's count. The state is global: a fault that isn't reached stays until it is
 * replaced or ClearFaults is called.
 */
#include "dos_faults.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace dos {
namespace {

// The arrays are indexed by operation, so kLink has to stay the last value of Op.
constexpr size_t kOps = Fault::kLink + 1;
std::array<std::optional<Fault>, kOps> pending_faults;
std::array<int, kOps> operation_counts{};

int TakePlantedFault(Fault::Op op) {
  auto& fault = pending_faults[op];
  if (!fault) return 0;
  // Calls count only while a fault is pending. With nth 2 the first call returns 0 and the second
  // the errno.
  if (++operation_counts[op] != fault->nth) return 0;
  // Copied first, because reset destroys the fault.
  int host_errno = fault->host_errno;
  fault.reset();
  return host_errno;
}

}  // namespace

void InjectFault(Fault fault) {
  SetFaultHook(TakePlantedFault);
  pending_faults[fault.op] = fault;
  operation_counts[fault.op] = 0;
}

void ClearFaults() {
  pending_faults = {};
  operation_counts = {};
}

bool InjectFaultFromText(std::string_view text) {
  static constexpr std::pair<std::string_view, Fault::Op> kOpNames[] = {
      {"open", Fault::kOpen},   {"read", Fault::kRead},     {"write", Fault::kWrite},
      {"close", Fault::kClose}, {"rename", Fault::kRename}, {"link", Fault::kLink}};
  static constexpr std::pair<std::string_view, int> kErrnos[] = {
      {"ENOENT", ENOENT}, {"ENOTDIR", ENOTDIR}, {"EMFILE", EMFILE}, {"EACCES", EACCES},
      {"EPERM", EPERM},   {"EROFS", EROFS},     {"EIO", EIO},       {"ENOSPC", ENOSPC},
      {"EDQUOT", EDQUOT}, {"ENXIO", ENXIO},     {"EBADF", EBADF},   {"EBUSY", EBUSY}};
  size_t first = text.find(':');
  size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
  if (second == std::string_view::npos) return false;
  std::string_view op_name = text.substr(0, first);
  // strtol needs a terminated string, which a string_view doesn't promise.
  std::string nth_text(text.substr(first + 1, second - first - 1));
  std::string_view errno_name = text.substr(second + 1);
  Fault fault{};
  bool op_known = false;
  for (auto [name, op] : kOpNames) {
    if (name == op_name) {
      fault.op = op;
      op_known = true;
    }
  }
  for (auto [name, value] : kErrnos) {
    if (name == errno_name) fault.host_errno = value;
  }
  char* end = nullptr;
  long nth = std::strtol(nth_text.c_str(), &end, 10);
  // An unknown errno name leaves host_errno at 0, and "2x" stops strtol before the end.
  if (!op_known || fault.host_errno == 0 || nth_text.empty() || *end != '\0' || nth < 1) {
    return false;
  }
  fault.nth = static_cast<int>(nth);
  InjectFault(fault);
  return true;
}

bool InjectFaultFromEnvironment() {
  const char* text = std::getenv("SPRCUT_DOS_FAULT");
  // An unset variable counts as success with nothing planted.
  return text == nullptr || InjectFaultFromText(text);
}

}  // namespace dos
