/*
 * Resolves a link name to an address, hands it to the app and reports either kind of failure.
 */
#include "menus/link_opener.h"

#include <string>

#include "platform/app.h"
#include "platform/log.h"
#include "platform/services.h"

namespace lr::menu {

bool openLink(Services& services, std::string_view settingOrAddress) {
  std::string address(settingOrAddress);
  // Just these two names are looked up as settings; other text is used as the address unchanged,
  // so a misspelt setting name goes to openUrl.
  if (settingOrAddress == "developerPageUrl" || settingOrAddress == "storePageUrl")
    address = services.app().setting(settingOrAddress);
  if (address.empty()) {
    services.log().warning("link \"" + std::string(settingOrAddress) + "\" has no address");
    return false;
  }
  if (!services.app().openUrl(address)) {
    services.log().warning("link \"" + address + "\" was not opened");
    return false;
  }
  return true;
}

}  // namespace lr::menu
