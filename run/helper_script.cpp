#include "run/helper_script.h"

#include "platform/reflect.h"

namespace lr {

void HelperScript::reflect(Reflect<HelperScript>& /*r*/) {}

}  // namespace lr
