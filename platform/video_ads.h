// The video-ads service: placements of video advertisements with a result callback.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace lr {

enum class ShowResult { Failed, Skipped, Finished };

class VideoAdsService {
 public:
  virtual ~VideoAdsService() = default;
  virtual bool isSupported() = 0;
  virtual void initialize(std::string_view gameId, bool testMode) = 0;
  virtual bool isInitialized() = 0;
  // Whether a video of the placement is ready (empty: the default placement).
  virtual bool isReady(std::string_view placement = {}) = 0;
  // Shows a placement; the result arrives later through the callback (possibly never, when the
  // game quits first).
  virtual void show(std::string_view placement, std::function<void(ShowResult)> onResult) = 0;
};

}  // namespace lr
