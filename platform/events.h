// The automation event record (--events): one line per event with the game time, a type and a
// name. The engine records scene loads, messages, store writes, log lines, advertisement requests
// and UI button presses; the sound controller records its cues and the 3D-button handlers their
// presses. Nothing is recorded unless an event file was asked for.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace lr {

struct EventField {
  std::string key;
  std::variant<std::string, double, bool> value;
};

class EventRecorder {
 public:
  virtual ~EventRecorder() = default;
  virtual void record(std::string_view type, std::string_view name,
                      std::initializer_list<EventField> extra = {}) = 0;
};

}  // namespace lr
