#include "core/byte_io.h"

#include <fstream>
#include <system_error>

namespace lr {

bool readFileBytes(const std::filesystem::path& file, std::vector<std::uint8_t>& out) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) return false;
  return readFileBytes(file, 0, static_cast<std::size_t>(size), out);
}

bool readFileBytes(const std::filesystem::path& file, std::uint64_t offset, std::size_t count,
                   std::vector<std::uint8_t>& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  in.seekg(static_cast<std::streamoff>(offset));
  out.resize(count);
  return count == 0 ? static_cast<bool>(in)
                    : static_cast<bool>(
                          in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(count)));
}

bool replaceFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes,
                 std::string& error) {
  std::filesystem::path aside = file;
  aside += ".part";
  {
    std::ofstream out(aside, std::ios::binary | std::ios::trunc);
    if (!out ||
        !out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())) ||
        !out.flush()) {
      error = "cannot write " + aside.string();
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(aside, file, ec);
  if (ec) {
    error = "cannot replace " + file.string() + ": " + ec.message();
    std::filesystem::remove(aside, ec);
    return false;
  }
  return true;
}

}  // namespace lr
