#include "engine/services_impl.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/world.h"

extern char** environ;

namespace lr {

// ---- the event record ----

bool EventLog::open(const std::filesystem::path& path) {
  out_.close();
  out_.clear();
  failure_.clear();
  errno = 0;
  out_.open(path, std::ios::out | std::ios::trunc);
  if (!out_.is_open()) failure_ = errno ? std::strerror(errno) : "cannot be opened";
  return out_.is_open();
}

// The first failure is the one worth telling; the file is closed after it, so nothing more is lost
// in silence and nothing is retried.
void EventLog::checkStream() {
  if (out_) return;
  failure_ = errno ? std::strerror(errno) : "the write failed";
  out_.close();
}

void EventLog::record(std::string_view type, std::string_view name, std::initializer_list<EventField> extra) {
  if (out_.is_open()) {
    nlohmann::ordered_json line;
    // Whole microseconds, as the clock counts them, so that 0.02 reads 0.02.
    const double seconds = static_cast<const World&>(world_).time();
    line["t"] = static_cast<double>(std::llround(seconds * 1e6)) / 1e6;
    line["type"] = std::string(type);
    line["name"] = std::string(name);
    for (const EventField& f : extra) {
      if (f.key == "t" || f.key == "type" || f.key == "name") continue;
      if (const double* d = std::get_if<double>(&f.value); d && std::trunc(*d) == *d && std::fabs(*d) < 9e15)
        line[f.key] = static_cast<std::int64_t>(*d);  // counts and keys' integers read as integers
      else
        std::visit([&](const auto& v) { line[f.key] = v; }, f.value);
    }
    // Names come from content and the game; bytes that are not UTF-8 are replaced, not fatal.
    errno = 0;
    out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    out_.flush();
    checkStream();
  }
  // Listeners may record events themselves or add listeners; walk by index.
  for (std::size_t i = 0; i < listeners.size(); ++i)
    if (listeners[i]) listeners[i](type, name);
}

void EventLog::flush() {
  if (!out_.is_open()) return;
  errno = 0;
  out_.flush();
  checkStream();
}

// ---- the debug log ----

void EngineLog::write(const char* level, std::string_view text) {
  if (std::strcmp(level, "warning") == 0) ++warnings_;
  if (std::strcmp(level, "error") == 0) ++errors_;
  if (echo_) std::cerr << '[' << level << "] " << text << '\n';
  constexpr std::size_t kKeptLines = 2000;
  if (lines_.size() >= kKeptLines)
    lines_.erase(lines_.begin(), lines_.begin() + (lines_.size() - kKeptLines + 1));
  lines_.push_back(std::string(level) + ": " + std::string(text));
  events_.record("log", text, {{"level", std::string(level)}, {"text", std::string(text)}});
}

// ---- the store that records its writes ----

void RecordingStore::setInt(std::string_view key, int value) {
  inner_->setInt(key, value);
  written();
  events_.record("store", key, {{"value", static_cast<double>(value)}});
}

void RecordingStore::setString(std::string_view key, std::string_view value) {
  inner_->setString(key, value);
  written();
  events_.record("store", key, {{"value", std::string(value)}});
}

void RecordingStore::deleteKey(std::string_view key) {
  inner_->deleteKey(key);
  written();
  events_.record("store", key, {{"deleted", true}});
}

void RecordingStore::deleteAll() {
  inner_->deleteAll();
  written();
  events_.record("store", "*", {{"deleted", true}});
}

void RecordingStore::written() {
  ++changes_;
  if (batchDepth_ > 0) ++batchWrites_;
}

void RecordingStore::beginBatch(std::string_view action) {
  if (batchDepth_++ == 0) {
    batchAction_ = std::string(action);
    batchWrites_ = 0;
  }
  inner_->beginBatch(action);
}

void RecordingStore::endBatch() {
  if (batchDepth_ == 0) return;
  inner_->endBatch();
  ++changes_;  // the batch's writes land now
  if (--batchDepth_ > 0 || batchWrites_ == 0) return;
  events_.record("storeBatch", batchAction_, {{"keys", static_cast<double>(batchWrites_)}});
  batchWrites_ = 0;
}

// ---- desktop application services ----

namespace {

// A text safe to put in one log line: control characters become '?'.
std::string printable(std::string_view s) {
  std::string out;
  for (char c : s) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  return out;
}

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Characters an address may hold after its host: the URI set without quotes, backslashes,
// backticks, '$', ';', '|', '!', '*', brackets of commands, spaces or braces, which a shell or
// the opener's own scripts might act on.
bool isAllowedPathChar(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return true;
  switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case '/':
    case '?':
    case '#':
    case '[':
    case ']':
    case '@':
    case '&':
    case '=':
    case '+':
    case ',':
    case ':':
    case '%':
      return true;
    default:
      return false;
  }
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool DesktopApp::isSafeUrl(std::string_view url) {
  constexpr std::size_t kMaxLength = 2048;
  if (url.empty() || url.size() > kMaxLength) return false;
  std::string_view rest;
  if (startsWithNoCase(url, "https://"))
    rest = url.substr(8);
  else if (startsWithNoCase(url, "http://"))
    rest = url.substr(7);
  else
    return false;

  // The authority: a host name (or [IPv6]) and an optional port. No user part: "@" there is
  // how an address pretends to go somewhere it does not.
  const std::size_t end = std::min({rest.find('/'), rest.find('?'), rest.find('#'), rest.size()});
  std::string_view authority = rest.substr(0, end);
  std::string_view tail = rest.substr(end);
  std::string_view host = authority, port;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos || close < 2) return false;
    for (char c : authority.substr(1, close - 1))
      if (!isHex(c) && c != ':' && c != '.') return false;
    host = authority.substr(0, close + 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return false;
      port = after.substr(1);
      if (port.empty()) return false;
    }
  } else {
    const std::size_t colon = authority.find(':');
    if (colon != std::string_view::npos) {
      host = authority.substr(0, colon);
      port = authority.substr(colon + 1);
      if (port.empty()) return false;
    }
    if (host.empty() || host.front() == '.' || host.front() == '-') return false;
    bool letterOrDigit = false;
    for (char c : host) {
      if (std::isalnum(static_cast<unsigned char>(c)))
        letterOrDigit = true;
      else if (c != '-' && c != '.')
        return false;
    }
    if (!letterOrDigit) return false;
  }
  if (!port.empty()) {
    if (port.size() > 5) return false;
    for (char c : port)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    const int number = std::stoi(std::string(port));
    if (number < 1 || number > 65535) return false;
  }

  for (std::size_t i = 0; i < tail.size(); ++i) {
    const char c = tail[i];
    if (!isAllowedPathChar(c)) return false;
    if (c == '%' && (i + 2 >= tail.size() || !isHex(tail[i + 1]) || !isHex(tail[i + 2]))) return false;
  }
  return true;
}

void DesktopApp::quit() { world_.requestQuit(); }

bool DesktopApp::openUrl(std::string_view url) {
  if (!isSafeUrl(url)) {
    world_.log().warning("refused to open the address \"" + printable(url) +
                         "\": only plain http and https addresses are opened");
    return false;
  }
  const std::string address(url);
  world_.eventLog().record("open", address);
  if (launchBrowser) return launchBrowser(address);
  if (!opensPrograms) {
    // A headless run (a test, a script, a server) never starts a program: the event is the link.
    world_.log().info("no window: the address " + address + " is not opened");
    return true;
  }

  // xdg-open gets the address as its one argument; no shell sees it. Its output must not mix
  // with ours (--summary writes to stdout), and it lives on after we quit in its own session.
  posix_spawn_file_actions_t files;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  char program[] = "xdg-open";
  std::string argument = address;
  char* argv[] = {program, argument.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program, &files, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&files);
  if (rc != 0) {
    world_.log().error("could not start xdg-open for " + address + ": " + std::strerror(rc));
    return false;
  }
  // Collect its exit status in the background so that no zombie is left; the game never waits.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  world_.log().info("opened " + address);
  return true;
}

void DesktopApp::setResolution(int width, int height, bool fullScreen) {
  if (width <= 0 || height <= 0) {
    world_.log().warning("ignored a screen size of " + std::to_string(width) + "x" + std::to_string(height));
    return;
  }
  if (resolutionHook)
    resolutionHook(width, height, fullScreen);
  else
    world_.log().info("no window: the screen size " + std::to_string(width) + "x" + std::to_string(height) +
                      " is not applied");
}

void DesktopApp::captureScreenshot(std::string_view fileName) {
  bool plain = !fileName.empty() && fileName.find('/') == std::string_view::npos &&
               fileName.find('\\') == std::string_view::npos && fileName.find("..") == std::string_view::npos;
  for (char c : fileName)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) plain = false;
  if (!plain) {
    world_.log().warning("refused to save a screenshot as \"" + printable(fileName) +
                         "\": a screenshot name is a plain file name");
    return;
  }
  const std::filesystem::path path = dataFolder_ / std::filesystem::path(std::string(fileName));
  if (!captureHook) {
    world_.log().info("no window: the screenshot " + path.string() + " is not taken");
    return;
  }
  if (!captureHook(path)) world_.log().error("could not save the screenshot " + path.string());
}

std::string DesktopApp::setting(std::string_view name) const {
  auto it = settings_.find(std::string(name));
  return it == settings_.end() ? std::string() : it->second;
}

// ---- the system clock ----

DateTime SystemClock::now() const {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace lr
