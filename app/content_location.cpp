/*
 * Picks content and baked folders by trying candidates in order and probing the disk, except for
 * the build's own folder, which is returned untested as the last resort. Both folder functions
 * take the program's path as a parameter, the value executablePath works out; when it is empty
 * they skip the installed candidate. Only a bad environment value stops the search with an error.
 */
#include "app/content_location.h"

#include <system_error>

namespace lr {

std::optional<std::filesystem::path> defaultContentDir(const std::filesystem::path& executable,
                                                       const char* fromEnv,
                                                       const std::filesystem::path& installed,
                                                       const std::filesystem::path& builtIn,
                                                       std::string& error) {
  std::error_code ec;
  if (fromEnv && *fromEnv) {
    if (!std::filesystem::is_directory(fromEnv, ec)) {
      error = std::string(kContentEnvVar) + " \"" + fromEnv + "\": no such folder";
      return std::nullopt;
    }
    return std::filesystem::path(fromEnv);
  }
  if (!executable.empty() && !installed.empty()) {
    // Normalising is textual: /opt/bin/lanerush with ../share/lanerush/content gives
    // /opt/share/lanerush/content.
    const std::filesystem::path dir = (executable.parent_path() / installed).lexically_normal();
    // A probe that fails through ec counts as "not there", so the search falls through instead of
    // throwing.
    if (std::filesystem::is_directory(dir / "scenes", ec)) return dir;
  }
  return builtIn;
}

std::filesystem::path defaultBakedDir(const std::filesystem::path& executable,
                                      const std::filesystem::path& installed,
                                      const std::filesystem::path& built) {
  std::error_code ec;
  if (!executable.empty() && !installed.empty()) {
    std::filesystem::path dir = (executable.parent_path() / installed).lexically_normal();
    if (std::filesystem::is_directory(dir, ec)) return dir;
  }
  return built;
}

std::filesystem::path executablePath(const char* argv0) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && !self.empty()) return self;
  if (!argv0 || !*argv0) return {};
  std::filesystem::path given(argv0);
  // A bare name was found on the PATH; without /proc there is no telling where.
  if (!given.has_parent_path()) return {};
  // Resolved against the current working directory, so a relative argv0 needs this call before any
  // change of directory.
  return std::filesystem::absolute(given, ec);
}

}  // namespace lr
