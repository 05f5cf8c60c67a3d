/*
 * Defines the crash counter, zero at program start; reflect() registers nothing.
 */
#include "run/helper_script.h"

#include "platform/reflect.h"

namespace lr {

int HelperScript::deathCount = 0;

void HelperScript::reflect(Reflect<HelperScript>& /*r*/) {}

}  // namespace lr
