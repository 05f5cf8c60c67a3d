/*
 * Formats run figures as CSV rows and writes them to the trace file. open() must succeed first:
 * without an open file writeRow() does nothing and close() reports success. Write errors do not
 * interrupt the run; the first reason is kept in failure_ and handed out by close().
 */
#include "app/trace.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace lr {

namespace {
// to_chars ignores the locale, so the decimal sign is always a point and cannot clash with the
// comma between fields.
template <class T>
std::string shortest(T value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc{}) return "nan";
  return std::string(buffer, end);
}

// Scene names are plain words; a comma or quote would still be kept intact by CSV quoting.
std::string csvField(std::string_view text) {
  // Quotes inside a quoted field are doubled: A,"B becomes "A,""B".
  if (text.find_first_of(",\"\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}
}  // namespace

std::string shortestNumber(float value) { return shortest(value); }
std::string shortestNumber(double value) { return shortest(value); }

bool TraceWriter::open(const std::filesystem::path& path, std::string& error) {
  path_ = path;
  errno = 0;
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_) {
    error = "--trace: cannot write " + path.string() + " (" + std::strerror(errno) + ")";
    return false;
  }
  out_ << kHeader << '\n';
  return true;
}

std::string TraceWriter::formatRow(std::string_view scene, const RunFigures& f, std::int64_t step) {
  // Whole microseconds, so that the text is exact: step 62 is "1.240000".
  const std::int64_t micros = step * std::llround(kFixedStepSeconds * 1e6);
  char t[40];
  // The padding keeps leading zeros: step 52 is 1040000 microseconds, remainder 40000, written
  // "1.040000".
  std::snprintf(t, sizeof t, "%lld.%06lld", static_cast<long long>(micros / 1000000),
                static_cast<long long>(micros % 1000000));
  std::string row = t;
  auto add = [&row](const std::string& field) {
    row += ',';
    row += field;
  };
  add(csvField(scene));
  add(shortestNumber(f.actualSpeed));
  add(shortestNumber(f.isDoubleSpeed));
  add(shortestNumber(f.RPM));
  add(shortestNumber(f.currentGear));
  add(shortestNumber(f.position.x));
  add(shortestNumber(f.position.y));
  add(shortestNumber(f.position.z));
  add(shortestNumber(f.finalScore));
  add(shortestNumber(f.distTraveled));
  add(shortestNumber(f.totalOvertakes));
  add(std::to_string(f.overtakesCounter));
  add(f.hasCrashed ? "1" : "0");
  add(std::to_string(step));
  return row;
}

void TraceWriter::writeRow(std::string_view scene, const RunFigures& figures, std::int64_t step) {
  if (!out_.is_open()) return;
  // Cleared so that an older, unrelated error is not given as the reason.
  errno = 0;
  out_ << formatRow(scene, figures, step) << '\n';
  if (!out_ && failure_.empty()) failure_ = errno ? std::strerror(errno) : "the write failed";
}

bool TraceWriter::close(std::string* reason) {
  if (!out_.is_open()) return true;
  errno = 0;
  // Rows may still sit in the stream's buffer, so a full disk can first show up here.
  out_.flush();
  bool ok = static_cast<bool>(out_);
  if (!ok && failure_.empty()) failure_ = errno ? std::strerror(errno) : "the write failed";
  errno = 0;
  out_.close();
  // Only looked at when the flush succeeded, so an earlier reason is not overwritten.
  if (out_.fail() && ok) {
    ok = false;
    failure_ = errno ? std::strerror(errno) : "closing failed";
  }
  if (!ok && reason) *reason = failure_;
  return ok;
}

}  // namespace lr
