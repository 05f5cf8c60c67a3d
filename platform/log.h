// The debug log: plain lines at three levels.
#pragma once

#include <string_view>

namespace lr {

class Log {
 public:
  virtual ~Log() = default;
  virtual void info(std::string_view text) = 0;
  virtual void warning(std::string_view text) = 0;
  virtual void error(std::string_view text) = 0;
};

}  // namespace lr
