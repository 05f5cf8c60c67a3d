// Where a run finds the game's content (scenes and resources) when --content is not given.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace lr {

// The environment variable that names another content folder.
inline constexpr const char* kContentEnvVar = "LANERUSH_CONTENT";

// The default content folder, in this order: the folder named by LANERUSH_CONTENT (`fromEnv`,
// nullptr or empty when unset); the installed content, `installed` relative to the folder of
// `executable` (PREFIX/bin/lanerush reads ../share/lanerush/content), when it holds scenes; else
// `builtIn` (the source tree the build was made from). A LANERUSH_CONTENT that is not a folder is an error
// (set in `error`, naming the variable and the value) rather than silently ignored.
std::optional<std::filesystem::path> defaultContentDir(const std::filesystem::path& executable,
                                                       const char* fromEnv,
                                                       const std::filesystem::path& installed,
                                                       const std::filesystem::path& builtIn,
                                                       std::string& error);

// The folder of the files the build baked (sounds and textures, app/bake): `installed` relative
// to the folder of `executable` when it is there (PREFIX/bin/lanerush reads
// ../share/lanerush/baked), else `built` (the build's own baked/ folder).
std::filesystem::path defaultBakedDir(const std::filesystem::path& executable,
                                      const std::filesystem::path& installed,
                                      const std::filesystem::path& built);

// The running program's own file (/proc/self/exe), or `argv0` where that cannot be read.
std::filesystem::path executablePath(const char* argv0);

}  // namespace lr
