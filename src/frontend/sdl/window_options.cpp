/*
 * Turns the command line into a WindowOptions, starting from the defaults and walking the
 * arguments once from left to right. An option with a value takes the next argument whatever it
 * looks like, and when an option is repeated the last value wins. The first bad argument ends the
 * walk.
 */
#include "frontend/sdl/window_options.h"

#include <charconv>

namespace {
// Beyond this the window is larger than any screen.
constexpr int kMaxScale = 16;
}  // namespace

std::optional<WindowOptions> ParseWindowOptions(std::span<const std::string_view> args,
                                                std::string& error) {
  WindowOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // False for the last argument, so a closing "--scale" matches no branch above the final else,
    // which reports the lacking value.
    const bool has_value = i + 1 < args.size();
    if (arg == "--fullscreen") {
      options.display.fullscreen = true;
    } else if (arg == "--aspect") {
      options.display.aspect = true;
    } else if (arg == "--mute") {
      options.mute = true;
    } else if (arg == "--scale" && has_value) {
      const std::string_view value = args[++i];
      int scale = 0;
      const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), scale);
      // from_chars stops at the first character that is no digit, so the end is checked too: "3x"
      // yields 3 but is refused, as are "", "0" and "17".
      if (failure != std::errc() || end != value.data() + value.size() || scale < 1 ||
          scale > kMaxScale) {
        error = "bad scale '" + std::string(value) + "'";
        return std::nullopt;
      }
      options.display.scale = scale;
    } else if (arg == "--lang" && has_value) {
      const std::string_view code = args[++i];
      const std::optional<Language> language = LanguageNamed(code);
      if (!language) {
        error = "unknown language '" + std::string(code) + "' (es or en)";
        return std::nullopt;
      }
      options.language = *language;
    } else if (arg == "--trace" && has_value) {
      options.trace_path = args[++i];
    } else if (arg == "--frame-log" && has_value) {
      options.frame_log_path = args[++i];
    } else {
      const bool takes_value =
          arg == "--scale" || arg == "--lang" || arg == "--trace" || arg == "--frame-log";
      error = takes_value ? "option '" + std::string(arg) + "' needs a value"
                          : "unknown option '" + std::string(arg) + "'";
      return std::nullopt;
    }
  }
  return options;
}
