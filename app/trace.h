// The driving trace (--trace FILE): one CSV row per physics step, written from the world's
// physics-step hook. The first columns are fixed by the automation contract:
//   t,scene,actualSpeed,isDoubleSpeed,RPM,currentGear,x,y,z,finalScore,distTraveled,
//   totalOvertakes,overtakesCounter,hasCrashed
// followed by `step`, the physics step count. t is the simulation time at the end of the step
// (step count x 0.02 s, six decimals): it stops while the game is paused and, unlike the frame
// clock, differs for every step of a frame. Numbers are written in their shortest exact form, so
// a trace is the same byte for byte when a run is repeated; hasCrashed is 0 or 1.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/run_figures.h"
#include "platform/time.h"

namespace lr {

class TraceWriter {
 public:
  static constexpr const char* kHeader =
      "t,scene,actualSpeed,isDoubleSpeed,RPM,currentGear,x,y,z,finalScore,distTraveled,totalOvertakes,"
      "overtakesCounter,hasCrashed,step";

  // Creates the file and writes the header; false with `error` set when it cannot be written.
  bool open(const std::filesystem::path& path, std::string& error);
  bool isOpen() const { return out_.is_open(); }
  // One row for the physics step that has just ended (1 for the first step).
  void writeRow(std::string_view scene, const RunFigures& figures, std::int64_t step);
  // Flushes and closes; false when any write failed, with `reason` set ("No space left on device").
  bool close(std::string* reason = nullptr);

  static std::string formatRow(std::string_view scene, const RunFigures& figures, std::int64_t step);

 private:
  std::ofstream out_;
  std::filesystem::path path_;
  std::string failure_;  // the first failed write's reason
};

// Shortest text that reads back as exactly this value ("0.1", "12.37", "1e+20").
std::string shortestNumber(float value);
std::string shortestNumber(double value);

}  // namespace lr
