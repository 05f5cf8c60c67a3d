// On-screen buttons that behave like keys: the pedal buttons "Race" and "Brake". A UI element
// with a VirtualButton reports its press and release here; the control panel reads them.
#pragma once

#include <string_view>

namespace lr {

class VirtualInput {
 public:
  virtual ~VirtualInput() = default;
  virtual bool getButton(std::string_view name) const = 0;      // held
  virtual bool getButtonDown(std::string_view name) const = 0;  // went down this frame
  virtual bool getButtonUp(std::string_view name) const = 0;    // released this frame
  // Called by the on-screen buttons and by scripts while input is read, so the change shows in
  // the same frame; a change made later in a frame shows in the next.
  virtual void setButton(std::string_view name, bool down) = 0;
};

}  // namespace lr
