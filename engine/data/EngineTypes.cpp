// One place that lists the engine's loadable types, layer by layer.
#include "engine/data/EngineTypes.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/path/Path.h"
#include "engine/physics/Collider.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiSystem.h"

namespace fw {

void RegisterEngineTypes() {
  Registry& r = Registry::Default();
  RegisterUiTypes(r);
  RegisterAudioTypes(r);
  RegisterAnimTypes(r);
  RegisterPathTypes(r);
  RegisterRenderTypes(r);
  RegisterPhysicsTypes(r);
}

}  // namespace fw
