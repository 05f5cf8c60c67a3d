/*
 * Adds the five reward component types to the registry; each string repeats its class name,
 * including the lower-case f of freeCoinsADpromotion, and does not follow a renamed class by
 * itself.
 */
#include "content/game_registry.h"
#include "platform/reflect.h"
#include "rewards/free_coins_ad_promotion.h"
#include "rewards/get_awarded_cash.h"
#include "rewards/rewarded_video_button.h"
#include "rewards/vid_ad_stats.h"
#include "rewards/video_ad_starter.h"

namespace lr {

void registerRewardsComponents(ComponentRegistry& registry) {
  registry.add<RewardedVideoButton>("RewardedVideoButton");
  registry.add<freeCoinsADpromotion>("freeCoinsADpromotion");
  registry.add<GetAwardedCash>("GetAwardedCash");
  registry.add<VidAdStats>("VidAdStats");
  registry.add<VideoAdStarter>("VideoAdStarter");
}

}  // namespace lr
