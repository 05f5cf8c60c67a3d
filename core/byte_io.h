// Byte records of the files the build bakes for a start to read (sounds, font atlases, textures):
// numbers little-endian as the machine holds them, strings as a u32 length and their bytes. A
// reader never reads past its end: every get says whether the value was there.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace lr {

static_assert(std::endian::native == std::endian::little, "baked files are read and written little-endian");

class ByteWriter {
 public:
  template <class T>
  void put(T value) {
    static_assert(std::is_arithmetic_v<T>);
    putBytes(&value, sizeof value);
  }
  void putBytes(const void* data, std::size_t size) {
    if (size == 0) return;
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
  }
  void putString(std::string_view s) {
    put(static_cast<std::uint32_t>(s.size()));
    putBytes(s.data(), s.size());
  }
  std::size_t size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  explicit ByteReader(const std::vector<std::uint8_t>& bytes) : ByteReader(bytes.data(), bytes.size()) {}

  template <class T>
  bool get(T& value) {
    static_assert(std::is_arithmetic_v<T>);
    return getBytes(&value, sizeof value);
  }
  bool getBytes(void* into, std::size_t size) {
    if (size == 0) return true;
    if (left() < size) return false;
    std::memcpy(into, data_ + at_, size);
    at_ += size;
    return true;
  }
  // False when the length passes `maxBytes` or the end.
  bool getString(std::string& s, std::size_t maxBytes) {
    std::uint32_t n = 0;
    if (!get(n) || n > maxBytes || left() < n) return false;
    s.assign(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return true;
  }
  // True when the next bytes are `magic` (and skips them).
  bool expect(std::string_view magic) {
    if (left() < magic.size() || std::memcmp(data_ + at_, magic.data(), magic.size()) != 0) return false;
    at_ += magic.size();
    return true;
  }
  std::size_t left() const { return size_ - at_; }
  const std::uint8_t* here() const { return data_ + at_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The whole file; false when it cannot be read.
bool readFileBytes(const std::filesystem::path& file, std::vector<std::uint8_t>& out);
// Up to `count` bytes from `offset`; false when fewer are there.
bool readFileBytes(const std::filesystem::path& file, std::uint64_t offset, std::size_t count,
                   std::vector<std::uint8_t>& out);
// Replaces the file whole (written aside, then renamed), so a reader never sees half of it. False
// with `error` naming the file when it cannot be written.
bool replaceFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes,
                 std::string& error);

// A baked archive: named blobs (the samples of a clip, the pixels of a texture), each with a few
// bytes that describe it, behind one index that a start reads without the blobs.
//
//   magic (8 bytes), index size (u32)
//   index: count (u32); per blob its name, its description (strings), offset and size (u64)
//   the blobs at their offsets
struct ArchiveBlob {
  std::string name;
  std::vector<std::uint8_t> about;
  std::vector<std::uint8_t> data;
};
struct ArchiveIndex {
  struct Item {
    std::vector<std::uint8_t> about;
    std::uint64_t offset = 0, size = 0;
  };
  std::filesystem::path file;
  std::map<std::string, Item, std::less<>> items;
};
// `magic` is 8 bytes; `kind` names the file in errors ("baked sounds file").
bool writeArchive(const std::filesystem::path& file, std::string_view magic,
                  const std::vector<ArchiveBlob>& blobs, std::string& error);
// False with `error` naming the file and what is wrong when it is not a whole archive of that kind.
bool readArchiveIndex(const std::filesystem::path& file, std::string_view magic, std::string_view kind,
                      ArchiveIndex& index, std::string& error);
bool readArchiveBlob(const ArchiveIndex& index, const ArchiveIndex::Item& item,
                     std::vector<std::uint8_t>& out);

}  // namespace lr
