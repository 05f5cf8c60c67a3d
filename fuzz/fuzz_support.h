// Shared pieces of the fuzz harnesses: a scratch folder for the files an input becomes, and a
// failure that stops the fuzzer with a reason.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace lrfuzz {

// One folder per process, in memory when /dev/shm exists (the profile harness writes and flushes
// files on every input).
inline const std::filesystem::path& scratch() {
  static const std::filesystem::path folder = [] {
    std::string pattern = std::filesystem::exists("/dev/shm")
                              ? "/dev/shm/lanerush-fuzz-XXXXXX"
                              : (std::filesystem::temp_directory_path() / "lanerush-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return std::filesystem::path(pattern);
  }();
  return folder;
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A broken promise of the code under test: reported, then the fuzzer keeps the input.
[[noreturn]] inline void broken(const std::string& what) {
  std::fprintf(stderr, "lanerush fuzz: %s\n", what.c_str());
  std::abort();
}

}  // namespace lrfuzz
