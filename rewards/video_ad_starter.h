// Prepares the video-ads service for the scene: initialises it (test mode on) with the build's
// starter identifier and checks every half second until a video is ready. It shows nothing.
#pragma once

#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;
class Services;

// The service is initialised and a video of the default placement is ready.
bool videoReady(Services& services);

class VideoAdStarter : public Component {
 public:
  static constexpr float kCheckSeconds = 0.5f;
  void onStart() override;
  static void reflect(Reflect<VideoAdStarter>& r);

 private:
  void waitForVideo();
};

}  // namespace lr
