// Test components that write every lifecycle call they receive into one shared log.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"

namespace lrtest {

inline std::vector<std::string>& callLog() {
  static std::vector<std::string> log;
  return log;
}

class Recorder : public lr::Component {
 public:
  std::string label = "r";
  int ticks = 0;
  lr::ObjectRef partner;
  void note(const char* what) { callLog().push_back(label + ":" + what); }
  void onCreate() override { note("create"); }
  void onEnable() override { note("enable"); }
  void onStart() override { note("start"); }
  void onUpdate() override { note("update"); }
  void onPhysicsStep() override { note("step"); }
  void onLateUpdate() override { note("late"); }
  void onDisable() override { note("disable"); }
  void onInvisible() override { note("invisible"); }
  void Tick() { ++ticks; }
  void Ping(const std::string& arg) { callLog().push_back(label + ":ping " + arg); }
  static void reflect(lr::Reflect<Recorder>& r) {
    r.field("label", &Recorder::label).field("partner", &Recorder::partner);
    r.method("Tick", &Recorder::Tick).method("Ping", &Recorder::Ping);
  }
};

// Creates another object with a Recorder in its own onStart, then writes a value that the new
// component must already see in its onStart.
class Spawner : public lr::Component {
 public:
  static inline int valueSetAfterSpawn = 0;
  void onStart() override;
  static void reflect(lr::Reflect<Spawner>&) {}
};

class SeesValue : public lr::Component {
 public:
  static inline int seen = -1;
  void onStart() override { seen = Spawner::valueSetAfterSpawn; }
  static void reflect(lr::Reflect<SeesValue>&) {}
};

inline void Spawner::onStart() {
  valueSetAfterSpawn = 0;
  auto& o = services().scenes().createObject("spawned");
  o.addComponent<SeesValue>();
  valueSetAfterSpawn = 42;
}

inline void registerTestComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  lr::ComponentRegistry::global().add<Recorder>("Recorder");
  lr::ComponentRegistry::global().add<Spawner>("Spawner");
  lr::ComponentRegistry::global().add<SeesValue>("SeesValue");
}

}  // namespace lrtest
