// Registers every game component class and the content rules (paints, wheel sets, sounds) once
// per process. The app calls this before it creates a World.
#pragma once

namespace lr {

class ComponentRegistry;

void registerGameComponents(ComponentRegistry& registry);

// Per folder; each lists its own classes.
void registerRunComponents(ComponentRegistry& registry);
void registerTrafficComponents(ComponentRegistry& registry);
void registerPlayerCarComponents(ComponentRegistry& registry);
void registerControlsComponents(ComponentRegistry& registry);
void registerProfileComponents(ComponentRegistry& registry);
void registerGarageComponents(ComponentRegistry& registry);
void registerMenusComponents(ComponentRegistry& registry);
void registerRewardsComponents(ComponentRegistry& registry);
void registerAudioComponents(ComponentRegistry& registry);
void registerEnvironmentComponents(ComponentRegistry& registry);
// Resource rules of the content: paints, wheel sets, car models, synthesised clips.
void registerContentRules();

}  // namespace lr
