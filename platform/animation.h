// Named boolean parameters of an object's animation controller. A panel's closing animation
// ("earn") is started by setting its parameter; the front end plays the matching motion.
#pragma once

#include <map>
#include <string>

#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;

class Animator : public Component {
 public:
  void setBool(const std::string& name, bool value) { params_[name] = value; }
  bool getBool(const std::string& name) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second;
  }
  static void reflect(Reflect<Animator>& r);

 private:
  std::map<std::string, bool> params_;
};

}  // namespace lr
