/*
 * Reads and writes whole files and packs named blobs into one archive file. writeArchive lays the
 * header, index and blobs out in memory, then hands the bytes to replaceFile, which swaps them in
 * under the final name. Reading goes in two steps: readArchiveIndex checks the header and index
 * without loading blob data, then readArchiveBlob fetches one blob by the offset and size found
 * there. Both steps go through the ranged readFileBytes.
 */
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
  // The buffer is sized before the read, so after a failed read it still holds `count` bytes;
  // callers must go by the result, not by the size.
  out.resize(count);
  return count == 0 ? static_cast<bool>(in)
                    : static_cast<bool>(
                          in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(count)));
}

bool replaceFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes,
                 std::string& error) {
  std::filesystem::path aside = file;
  // The suffix is appended, not substituted ("a.bin" gives "a.bin.part"), so the rename stays
  // within one directory.
  aside += ".part";
  {
    // This inner block closes the stream before the rename below.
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
    // This reuses `ec`, so the message has to be built first.
    std::filesystem::remove(aside, ec);
    return false;
  }
  return true;
}

namespace {
constexpr std::uint32_t kMaxBlobs = 65536;
// 16 MiB, checked before the index buffer is allocated, so a damaged length cannot ask for a huge
// one.
constexpr std::uint32_t kMaxIndexBytes = 16u << 20;
constexpr std::size_t kMaxNameBytes = 256;
constexpr std::size_t kMaxAboutBytes = 256;
}  // namespace

bool writeArchive(const std::filesystem::path& file, std::string_view magic,
                  const std::vector<ArchiveBlob>& blobs, std::string& error) {
  // Must match byte for byte what the loop below writes, starting with the count field. One blob
  // with a 1-byte name and 2 description bytes gives 4 + 8 + 1 + 2 + 16 = 31.
  std::size_t indexBytes = sizeof(std::uint32_t);
  for (const ArchiveBlob& b : blobs)
    indexBytes += 2 * sizeof(std::uint32_t) + b.name.size() + b.about.size() + 2 * sizeof(std::uint64_t);
  ByteWriter out;
  out.putBytes(magic.data(), magic.size());
  out.put(static_cast<std::uint32_t>(indexBytes));
  // Taken before the count is written, since indexBytes already includes it. With an 8-byte magic
  // and a 31-byte index the first blob starts at 12 + 31 = 43.
  std::uint64_t offset = out.size() + indexBytes;
  out.put(static_cast<std::uint32_t>(blobs.size()));
  for (const ArchiveBlob& b : blobs) {
    out.putString(b.name);
    out.putString(std::string_view(reinterpret_cast<const char*>(b.about.data()), b.about.size()));
    out.put(offset);
    out.put(static_cast<std::uint64_t>(b.data.size()));
    offset += b.data.size();
  }
  for (const ArchiveBlob& b : blobs) out.putBytes(b.data.data(), b.data.size());
  return replaceFile(file, out.bytes(), error);
}

bool readArchiveIndex(const std::filesystem::path& file, std::string_view magic, std::string_view kind,
                      ArchiveIndex& index, std::string& error) {
  auto fail = [&](const std::string& why) {
    error = file.string() + ": " + why;
    return false;
  };
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) return fail("cannot be read (" + ec.message() + ")");
  std::vector<std::uint8_t> head;
  const std::size_t headBytes = magic.size() + sizeof(std::uint32_t);
  std::uint32_t indexBytes = 0;
  if (size < headBytes || !readFileBytes(file, 0, headBytes, head)) return fail("not a " + std::string(kind));
  ByteReader h(head);
  if (!h.expect(magic) || !h.get(indexBytes)) return fail("not a " + std::string(kind));
  std::vector<std::uint8_t> bytes;
  // The subtraction cannot wrap, because a file smaller than headBytes was turned away above.
  if (indexBytes > kMaxIndexBytes || indexBytes > size - headBytes ||
      !readFileBytes(file, headBytes, indexBytes, bytes))
    return fail("cut short in its index");
  ByteReader r(bytes);
  std::uint32_t count = 0;
  if (!r.get(count) || count > kMaxBlobs) return fail("has a bad count of entries");
  // Filled aside and moved out at the end, so a failure leaves the caller's index as it was.
  ArchiveIndex read;
  read.file = file;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string name, about;
    ArchiveIndex::Item item;
    if (!r.getString(name, kMaxNameBytes) || !r.getString(about, kMaxAboutBytes) || !r.get(item.offset) ||
        !r.get(item.size))
      return fail("cut short in entry " + std::to_string(i) + " of its index");
    // Compared by subtraction because offset + size could overflow. In a 100-byte file, offset 90
    // with size 10 passes and size 11 fails.
    if (item.offset > size || item.size > size - item.offset)
      return fail("\"" + name + "\" passes the end of the file");
    item.about.assign(about.begin(), about.end());
    // If a name occurs twice, the later entry replaces the earlier one.
    read.items[std::move(name)] = std::move(item);
  }
  index = std::move(read);
  return true;
}

bool readArchiveBlob(const ArchiveIndex& index, const ArchiveIndex::Item& item,
                     std::vector<std::uint8_t>& out) {
  return readFileBytes(index.file, item.offset, static_cast<std::size_t>(item.size), out);
}

}  // namespace lr
