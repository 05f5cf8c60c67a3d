/*
 * Keeps a player's integers and texts in two maps and mirrors them to one JSON file. The
 * constructor resolves the path, checks what lies there, reads it and fills the maps directly, so
 * loading triggers no save. Afterwards the setters and deletions of the memory store go through
 * noteChange() to changed(), which rewrites the whole file at once or, inside a batch, when the
 * outermost batch ends. Once opening has cleared writable_, changed() does nothing and the maps
 * live only in memory. Failed saves leave the maps alone, so the next change writes everything
 * again.
 */
#include "engine/settings_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "engine/bounded_json.h"
#include "platform/log.h"

namespace lr {

namespace fs = std::filesystem;

// ---- the in-memory profile ----

int MemorySettingsStore::getInt(std::string_view key, int fallback) const {
  // A key that holds a text is not in this map, so asking for it as an integer gives the fallback.
  auto it = ints_.find(key);
  return it == ints_.end() ? fallback : it->second;
}

// Keeps each key in at most one of the two maps, which lookups and the saved file rely on.
void MemorySettingsStore::setInt(std::string_view key, int value) {
  auto it = ints_.find(key);
  // An unchanged value ends here, so setting the same number repeatedly costs no file write.
  // Nothing has to be erased from texts_ in that case, because a key found in ints_ is not in the
  // other map.
  if (it != ints_.end() && it->second == value) return;
  // A key holds one kind of value: writing an integer replaces a text of the same name.
  if (auto t = texts_.find(key); t != texts_.end()) texts_.erase(t);
  ints_[std::string(key)] = value;
  noteChange();
}

std::string MemorySettingsStore::getString(std::string_view key, std::string_view fallback) const {
  auto it = texts_.find(key);
  return it == texts_.end() ? std::string(fallback) : it->second;
}

// Mirror of setInt(): an equal text is no change, and a new text removes an integer of the same
// name.
void MemorySettingsStore::setString(std::string_view key, std::string_view value) {
  auto it = texts_.find(key);
  if (it != texts_.end() && it->second == value) return;
  if (auto i = ints_.find(key); i != ints_.end()) ints_.erase(i);
  texts_[std::string(key)] = std::string(value);
  noteChange();
}

bool MemorySettingsStore::hasKey(std::string_view key) const {
  return ints_.find(key) != ints_.end() || texts_.find(key) != texts_.end();
}

// Counts as a change only if something was removed; deleting an absent key writes nothing.
void MemorySettingsStore::deleteKey(std::string_view key) {
  bool removed = false;
  if (auto i = ints_.find(key); i != ints_.end()) {
    ints_.erase(i);
    removed = true;
  }
  if (auto t = texts_.find(key); t != texts_.end()) {
    texts_.erase(t);
    removed = true;
  }
  if (removed) noteChange();
}

void MemorySettingsStore::deleteAll() {
  ints_.clear();
  texts_.clear();
  // Unlike deleteKey(), this reports a change even when both maps were already empty.
  noteChange();
}

// Batches nest by counting: begin, begin, set, end, end calls changed() once, at the second end,
// when the depth falls from 1 to 0.
void MemorySettingsStore::beginBatch(std::string_view) { ++batchDepth_; }

void MemorySettingsStore::endBatch() {
  // An end without a begin is ignored; otherwise the depth would go negative and a later batch
  // would not be seen as open.
  if (batchDepth_ == 0) return;
  if (--batchDepth_ > 0 || !batchChanged_) return;
  // Cleared before changed() runs, so the next batch starts with nothing pending.
  batchChanged_ = false;
  changed();
}

// Every mutation ends here after the maps are updated, since changed() may save them immediately.
void MemorySettingsStore::noteChange() {
  if (batchDepth_ > 0)
    batchChanged_ = true;
  else
    changed();
}

// ---- the profile file ----

namespace {

std::string errnoText(int error) { return std::strerror(error); }

// Fifteen characters, date then time, so names built from it sort by age. It resolves only to
// seconds, which is why callers add a counter when a name is taken.
std::string localStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return stamp;
}

// A bare name such as "profile.json" has an empty parent; "." stands in so that the folder can be
// listed, opened and flushed.
fs::path folderOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// What a file that is not a regular file is, for the refusal.
std::string kindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Follows a chain of symbolic links to the file they name (which need not exist yet). Relative
// links are taken from the folder of the link.
bool resolveLinks(const fs::path& path, fs::path& target, std::string& error) {
  fs::path current = path;
  // Forty hops bound the walk, so links that point at each other end in the error below instead of
  // running forever.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    // Success means only that the walk ended: a path that lstat cannot examine is also returned as
    // the target, and the constructor's stat then tells an absent file from an unreachable one.
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = current;
      return true;
    }
    std::error_code ec;
    const fs::path next = fs::read_symlink(current, ec);
    if (ec) {
      error = "its link " + current.string() + " cannot be read (" + ec.message() + ")";
      return false;
    }
    // For example, /a/p.json linking to "b/q.json" continues at /a/b/q.json, whatever the working
    // directory is.
    current = next.is_absolute() ? next : folderOf(current) / next;
  }
  error = "its links go round in a loop";
  return false;
}

// Missing is kept apart from Failed because the constructor treats an absent file as a first run,
// but tries to move aside one that it could not read.
enum class ReadResult { Read, Missing, NotRegular, Failed };

// Reads a profile file without ever blocking: a FIFO or a device put there in the meantime is
// seen through fstat before anything is read from it.
ReadResult readProfileFile(const fs::path& path, std::string& text, mode_t& mode, std::string& error) {
  // O_NONBLOCK lets the open of a FIFO without a writer return at once, and O_NOCTTY keeps a
  // terminal from becoming the controlling one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return ReadResult::Missing;
    error = "cannot open it: " + errnoText(errno);
    return ReadResult::Failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = "cannot look at it: " + errnoText(errno);
    ::close(fd);
    return ReadResult::Failed;
  }
  // Set before the type check, so that on NotRegular the caller can still name the kind of file.
  mode = st.st_mode;
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return ReadResult::NotRegular;
  }
  text.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A read interrupted by a signal has delivered nothing and is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "reading it failed: " + errnoText(errno);
      ::close(fd);
      return ReadResult::Failed;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ReadResult::Read;
}

// Loops because write() may accept only part of the data. On false, errno is still that of the
// failed write, which lastFailure() in the caller depends on.
bool writeAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Temporary files of writers that were killed mid-write ("profile.json.tmp-<pid>" of a process
// that no longer runs) are left-overs; a live writer's file is not touched.
void removeStaleTemporaries(const fs::path& path) {
  const std::string prefix = path.filename().string() + ".tmp-";
  std::error_code ec;
  for (fs::directory_iterator it(folderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Requires at least one character after the prefix; the next check accepts digits only.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    // At most nine digits keeps the number at or below 999999999, which fits a pid_t, so the cast
    // for kill() cannot turn it into another process.
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const long pid = std::strtol(digits.c_str(), nullptr, 10);
    if (pid <= 0 || pid == static_cast<long>(::getpid())) continue;
    // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH proves it gone;
    // EPERM means that it runs under another user, and its file stays.
    if (::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

// The number is kept beside the text so that a caller can react to a particular error, as
// keepOriginalAside() does with EEXIST.
struct WriteFailure {
  std::string step;  // what failed, the kind of the failure together with the error
  int error = 0;
};

// The failure of the call just made: errno is read before the text is built (building it may
// allocate, which may change errno).
template <class Step>
WriteFailure lastFailure(Step&& step) {
  const int error = errno;
  return WriteFailure{std::forward<Step>(step)(), error};
}

// Writes `text` as `file` in one replace: a temporary file beside it, flushed to the disk, renamed
// over it (or, with `replace` false, linked in only where no file exists yet), then the folder
// flushed so that the rename itself lasts.
std::optional<WriteFailure> writeAtomically(const fs::path& file, const std::string& text, bool replace) {
  const fs::path folder = folderOf(file);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return WriteFailure{"creating the folder " + folder.string(), ec.value()};
  // Placed in the same folder because rename() and link() work only within one file system. The
  // process id keeps two running games from writing into the same temporary file.
  const std::string temporary = file.string() + ".tmp-" + std::to_string(::getpid());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return lastFailure([&] { return "creating " + temporary; });
  std::optional<WriteFailure> failed;
  // The data must reach the disk before the rename; otherwise a power cut could leave the new name
  // on incomplete contents.
  if (!writeAll(fd, text))
    failed = lastFailure([&] { return "writing " + temporary; });
  else if (::fsync(fd) != 0)
    failed = lastFailure([&] { return "flushing " + temporary + " to disk"; });
  // Closing happens on every path, but its error is recorded only if no earlier step failed, so
  // the first cause is the one reported.
  if (::close(fd) != 0 && !failed) failed = lastFailure([&] { return "closing " + temporary; });
  if (!failed) {
    if (replace) {
      if (::rename(temporary.c_str(), file.c_str()) != 0)
        failed = lastFailure([&] { return "replacing " + file.string(); });
    } else if (::link(temporary.c_str(), file.c_str()) != 0) {
      // link() fails with EEXIST when the name is taken, where rename() would silently replace the
      // file.
      failed = lastFailure([&] { return "creating " + file.string(); });
    }
  }
  // After link() the data has two names, and removing the temporary one leaves the file in place.
  // After a successful rename the temporary name no longer exists, so nothing is removed.
  if (failed || !replace) ::unlink(temporary.c_str());
  if (failed) return failed;
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return lastFailure([&] { return "opening the folder " + folder.string(); });
  const bool flushed = ::fsync(dir) == 0 || errno == EINVAL;  // some file systems cannot flush folders
  // Saved before close(), which may change errno.
  const int flushError = errno;
  ::close(dir);
  if (!flushed) return WriteFailure{"flushing the folder " + folder.string() + " to disk", flushError};
  return std::nullopt;
}

// A value for a warning line: its JSON text, cut short when long.
std::string shown(const nlohmann::json& value) {
  // The replace handler puts a substitute character in place of invalid UTF-8, where the default
  // would throw in the middle of building a warning.
  std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  constexpr std::size_t kLongest = 80;
  if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
  return text;
}

}  // namespace

// Returns false only before any value has been examined; from then on a bad value is dropped and
// the rest is kept. On false the caller's maps are untouched.
bool FileSettingsStore::parse(const std::string& text, IntMap& ints, TextMap& texts, std::string& error,
                              std::vector<std::string>* dropped) {
  nlohmann::json doc;
  try {
    doc = parseBoundedJson(text);
  } catch (const JsonInputError& e) {
    error = e.what();
    // Removes the library's leading tag, so "[json.exception.parse_error.101] parse error at ..."
    // is shown as "parse error at ...".
    if (error.rfind("[json.exception.", 0) == 0)
      if (const std::size_t close = error.find("] "); close != std::string::npos) error.erase(0, close + 2);
    return false;
  }
  if (!doc.is_object()) {
    error = "the profile is " + shown(doc) + ", not a JSON object";
    return false;
  }
  // Without a list the description is discarded, but the value is left out all the same.
  auto drop = [&](const std::string& what) {
    if (dropped) dropped->push_back(what);
  };
  IntMap readInts;
  TextMap readTexts;
  for (const auto& [section, values] : doc.items()) {
    if (section != "ints" && section != "texts") {
      drop("the unknown section \"" + textExcerpt(section) + "\" = " + shown(values) +
           " (a profile holds \"ints\" and \"texts\")");
      continue;
    }
    if (!values.is_object()) {
      drop("\"" + section + "\" = " + shown(values) + " is not an object of keys");
      continue;
    }
    for (const auto& [key, value] : values.items()) {
      const std::string where = "\"" + section + "\".\"" + textExcerpt(key) + "\"";
      if (section == "ints") {
        // Unsigned numbers are compared as unsigned first: 18446744073709551615 read as a signed
        // 64-bit value would become -1 and pass the range check. The library also counts unsigned
        // numbers as integers, so the second branch excludes them. A value such as 5.0 is stored
        // as a floating-point number and fits neither branch.
        const bool fits = (value.is_number_unsigned() && value.get<std::uint64_t>() <= INT_MAX) ||
                          (value.is_number_integer() && !value.is_number_unsigned() &&
                           value.get<std::int64_t>() >= INT_MIN && value.get<std::int64_t>() <= INT_MAX);
        if (!fits) {
          drop(where + " = " + shown(value) + " is not a whole number from " + std::to_string(INT_MIN) +
               " to " + std::to_string(INT_MAX));
          continue;
        }
        readInts[key] = static_cast<int>(value.get<std::int64_t>());
      } else {
        if (!value.is_string()) {
          drop(where + " = " + shown(value) + " is not a text");
          continue;
        }
        readTexts[key] = value.get<std::string>();
      }
    }
  }
  // A key holds one kind of value; the integer is the one the game's keys mostly are.
  for (const auto& [key, value] : readInts)
    if (auto t = readTexts.find(key); t != readTexts.end()) {
      // With "A" as 3 in ints and "x" in texts, 3 stays and the text is reported. This restores
      // the rule of one kind per key that the setters keep.
      drop("\"texts\".\"" + textExcerpt(key) + "\" = " + shown(nlohmann::json(t->second)) +
           " is also in \"ints\"");
      readTexts.erase(t);
    }
  // The results replace the caller's maps whole, so entries held there before do not survive.
  ints = std::move(readInts);
  texts = std::move(readTexts);
  return true;
}

FileSettingsStore::FileSettingsStore(std::filesystem::path path, Log* log)
    : path_(std::move(path)), log_(log) {
  // Nothing is read, moved or written before the path is known to name a regular file (or none).
  auto refuse = [&](const std::string& why) {
    // A refusal is not logged here; it is left in refusal() for the caller, and the cleared flag
    // stops every later save.
    writable_ = false;
    refusal_ = "the profile " + path_.string() + " " + why + "; a profile is a regular file";
  };
  std::string linkError;
  if (!resolveLinks(path_, target_, linkError)) {
    refuse("cannot be used: " + linkError);
    return;
  }
  struct stat st {};
  // ENOENT is the one error that lets opening go on, since a missing file is a normal first run.
  if (::stat(target_.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      refuse(target_ == path_ ? "is " + kindOfFile(st.st_mode)
                              : "links to " + target_.string() + ", which is " + kindOfFile(st.st_mode));
      return;
    }
  } else if (const int statError = errno; statError != ENOENT) {
    // Whether a profile is there cannot even be told: leave whatever is there alone.
    writable_ = false;
    opened("the profile " + path_.string() + " cannot be reached (" + errnoText(statError) +
               "); the game runs with an empty profile that is not saved",
           true);
    return;
  }
  // Comes after the checks above, so that nothing is deleted beside a path that was refused or
  // could not be reached.
  removeStaleTemporaries(target_);

  std::string text, error;
  mode_t mode = 0;
  switch (readProfileFile(target_, text, mode, error)) {
    case ReadResult::Missing:
      return;  // a first run: the file appears with the first write
    case ReadResult::NotRegular:
      refuse("became " + kindOfFile(mode) + " while it was opened");
      return;
    case ReadResult::Read: {
      std::vector<std::string> dropped;
      // This break leaves the switch, so text that does not parse takes the same way out as a
      // failed read: the file is moved aside below.
      if (!parse(text, ints_, texts_, error, &dropped)) break;
      for (const std::string& d : dropped)
        opened("the profile " + target_.string() + ": " + d + "; that value is dropped", false);
      if (!dropped.empty()) {
        // The bytes are held in memory and copied out only by the first save, so a run that
        // changes nothing creates no extra file.
        original_ = std::move(text);
        originalNeedsCopy_ = true;
      }
      return;
    }
    case ReadResult::Failed:
      break;
  }
  ints_.clear();
  texts_.clear();

  // Keep the unreadable file under a name of its own; never overwrite an earlier one.
  const std::string base = target_.filename().string() + ".corrupt-" + localStamp();
  int renameError = 0;
  for (int n = 0; n < 100; ++n) {
    const fs::path candidate = folderOf(target_) / (n == 0 ? base : base + "-" + std::to_string(n));
    std::error_code exists;
    // symlink_status looks at the name itself, so even a dangling link counts as taken; rename()
    // would otherwise replace it.
    if (fs::exists(fs::symlink_status(candidate, exists))) continue;
    if (::rename(target_.c_str(), candidate.c_str()) == 0) {
      quarantined_ = candidate;
      opened("the profile " + target_.string() + " could not be read (" + error + "); it was moved to " +
                 candidate.string() + " and the game starts with an empty profile",
             true);
      return;
    }
    // Only a taken name leads to another try; a failed rename ends the search. If all 100 names
    // are taken, renameError stays 0 and the message below says "no free name".
    renameError = errno;
    break;
  }
  // The unreadable file is still at the target, and a save would overwrite it.
  writable_ = false;
  opened("the profile " + target_.string() + " could not be read (" + error +
             ") and could not be moved aside (" +
             (renameError ? errnoText(renameError) : std::string("no free name")) +
             "); it is left as it is and nothing is saved until the game restarts",
         true);
}

// Without a log the text is only kept in openWarnings_ and not sent to stderr as report() would
// do, because the owner can pass the list on once a log exists.
void FileSettingsStore::opened(const std::string& text, bool isError) {
  openWarnings_.push_back(text);
  if (log_) report(text, isError);
}

void FileSettingsStore::report(const std::string& text, bool isError) {
  if (log_) {
    if (isError)
      log_->error(text);
    else
      log_->warning(text);
  } else {
    std::cerr << "lanerush: " << text << '\n';
  }
}

// `kind` decides whether the failure was already told and `detail` is what gets printed. Ten saves
// that fail on the same full disk give one line; a different error after that gives a second.
void FileSettingsStore::saveFailed(const std::string& kind, const std::string& detail) {
  failing_ = true;
  // Told once per kind of failure until a save succeeds again; every later write tries again.
  if (!reportedFailures_.insert(kind).second) return;
  report("could not save the profile " + target_.string() + ": " + detail +
             "; progress is not being saved (each later change tries again)",
         true);
}

// Runs before the first replace of a profile that had values dropped. On false the caller must not
// write, and originalNeedsCopy_ stays set, so the next change tries the copy again.
bool FileSettingsStore::keepOriginalAside() {
  const std::string base = target_.filename().string() + ".original-" + localStamp();
  for (int n = 0; n < 100; ++n) {
    const fs::path candidate = folderOf(target_) / (n == 0 ? base : base + "-" + std::to_string(n));
    std::error_code exists;
    if (fs::exists(fs::symlink_status(candidate, exists))) continue;
    if (auto failure = writeAtomically(candidate, original_, false)) {
      // Another process may take the name between the check above and the link, so the next number
      // is tried.
      if (failure->error == EEXIST) continue;
      saveFailed("keep the original: " + errnoText(failure->error),
                 "the original file, which holds values that were dropped, could not be kept aside (" +
                     failure->step + ": " + errnoText(failure->error) + "), so it is not replaced");
      return false;
    }
    keptOriginal_ = candidate;
    // From here on saves go ahead without another copy, and the held bytes are released.
    originalNeedsCopy_ = false;
    original_.clear();
    report("the profile " + target_.string() + " held values that were dropped; its original is kept as " +
               candidate.string(),
           false);
    return true;
  }
  saveFailed(
      "keep the original: no free name",
      "no free name to keep the original file, which holds values that were dropped, so it is not replaced");
  return false;
}

// Saves the full contents of both maps, not just the changed key. The maps iterate in key order,
// so equal contents give identical text.
void FileSettingsStore::changed() {
  if (!writable_) return;
  if (originalNeedsCopy_ && !keepOriginalAside()) return;
  nlohmann::ordered_json doc;
  doc["ints"] = nlohmann::ordered_json::object();
  doc["texts"] = nlohmann::ordered_json::object();
  for (const auto& [key, value] : ints_) doc["ints"][key] = value;
  for (const auto& [key, value] : texts_) doc["texts"][key] = value;
  // Text that is not valid UTF-8 is written with substitute characters; the default handler would
  // throw and the save would not happen.
  const std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

  // Writes to the resolved target; renaming over path_ would replace a symbolic link with a plain
  // file.
  if (auto failure = writeAtomically(target_, text, true)) {
    // The step names the temporary file, which is the same on every try: step and error are the kind.
    saveFailed(failure->step + ": " + errnoText(failure->error),
               failure->step + " failed (" + errnoText(failure->error) + ")");
    return;
  }
  ++writeCount_;
  // The first success after a failure is announced, and the set is emptied so that the same
  // failure is reported anew if it returns.
  if (failing_) {
    failing_ = false;
    reportedFailures_.clear();
    report("the profile " + target_.string() + " is saved again", false);
  }
}

std::filesystem::path FileSettingsStore::defaultPath() {
  // A relative or empty XDG_DATA_HOME is ignored, as it would make the location depend on the
  // working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
    return fs::path(xdg) / "lanerush" / "profile.json";
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset, and the user database is asked instead. If that gives no folder
  // either, the profile goes into the working directory.
  if (!home || !*home)
    if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
  if (home && *home) return fs::path(home) / ".local" / "share" / "lanerush" / "profile.json";
  return fs::path("lanerush-profile.json");
}

}  // namespace lr
