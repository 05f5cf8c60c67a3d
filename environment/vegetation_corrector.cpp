/*
 * Rescales the matching direct children in place and raises them by a share of their new height.
 * Results build on the current scale and position, so a second call scales and lifts everything
 * again, and ObjectCount keeps adding up.
 */
#include "environment/vegetation_corrector.h"

#include <string>

#include "core/format.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/services.h"

namespace lr {

namespace {
constexpr float kLiftPerHeight = 0.5f - 0.125f;
}

bool VegetationCorrector::ExecuteCorrection() {
  for (Transform* child : gameObject().transform().children()) {
    ObjectCount += 1;
    const std::string& name = child->gameObject().name();
    const bool tree = name.find("Tree") != std::string::npos;
    // Any capital V in the name counts, and a name that also contains "Tree" still gets the
    // small-plant division.
    const bool small = name.find('V') != std::string::npos;
    if (!tree && !small) continue;
    float factor = ScaleMultiplier;
    if (small) {
      if (SmallCorrector == 0) {
        services().log().error("VegetationCorrector on \"" + gameObject().name() +
                               "\": SmallCorrector is 0; \"" + name + "\" left unscaled");
        continue;
      }
      factor /= SmallCorrector;
    }
    const Vec3 scale = child->localScale() * factor;
    child->setLocalScale(scale);
    // Uses the new height: a small plant of height 1 with ScaleMultiplier 3 and SmallCorrector 2
    // becomes 1.5 high and rises 0.5625.
    child->setPosition(child->position() + Vec3{0, kLiftPerHeight * scale.y, 0});
  }
  AllowMerge = true;
  return true;
}

bool VegetationCorrector::DoMerge() { return true; }

void VegetationCorrector::reflect(Reflect<VegetationCorrector>& r) {
  r.field("ScaleMultiplier", &VegetationCorrector::ScaleMultiplier)
      .field("SmallCorrector", &VegetationCorrector::SmallCorrector)
      .field("AllowMerge", &VegetationCorrector::AllowMerge);
}

}  // namespace lr
