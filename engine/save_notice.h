// The small notice "Progress is not being saved", drawn on top of every scene while the profile
// store reports that its last save failed (a full disk, a read-only folder) and removed as soon as
// a save succeeds again. The World runs it once per frame, before drawing.
#pragma once

#include "platform/object.h"

namespace lr {

class World;

class SaveNotice {
 public:
  static constexpr const char* kObjectName = "SaveProblemNotice";
  static constexpr const char* kTextObjectName = "SaveProblemNoticeText";
  static constexpr const char* kText = "Progress is not being saved";

  void update(World& world);
  bool isShown() const { return notice_.get() != nullptr; }

 private:
  ObjectRef notice_;
};

}  // namespace lr
