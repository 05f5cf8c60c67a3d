/*
 * Adds the menu components to the registry it is given, each under a string equal to its class
 * name.
 */
#include "content/game_registry.h"
#include "menus/custom_anim.h"
#include "menus/custom_menu.h"
#include "menus/level_selection.h"
#include "menus/loading_spin.h"
#include "menus/main_menu.h"
#include "menus/menu_back_buton_handler.h"
#include "menus/settings_panel.h"
#include "menus/spalsh_screen.h"
#include "menus/tweens.h"
#include "menus/vorn_menu_controller.h"
#include "platform/reflect.h"

namespace lr {

void registerMenusComponents(ComponentRegistry& registry) {
  registry.add<VornMenuController>("VornMenuController");
  registry.add<MainMenu>("MainMenu");
  registry.add<levelSelection>("levelSelection");
  // Spellings such as SpalshScreen are the same in type and string; code that looks a component up
  // by name must use that spelling.
  registry.add<SpalshScreen>("SpalshScreen");
  registry.add<LoadingSpin>("LoadingSpin");
  registry.add<MenuBackButonHandler>("MenuBackButonHandler");
  registry.add<CustomMenu>("CustomMenu");
  registry.add<CustomAnim>("CustomAnim");
  registry.add<tweens>("tweens");
  registry.add<SettingsPanel>("SettingsPanel");
}

}  // namespace lr
