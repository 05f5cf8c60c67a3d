// Links opened from menu buttons. A button names a link setting of the build
// ("developerPageUrl", "storePageUrl"), so the addresses live in one place; a button may also
// carry an address itself. Either way the app opens only http and https addresses.
#pragma once

#include <string_view>

namespace lr {

class Services;

namespace menu {

// Opens the link; false (with a warning naming it) when it is empty or was refused.
bool openLink(Services& services, std::string_view settingOrAddress);

}  // namespace menu
}  // namespace lr
