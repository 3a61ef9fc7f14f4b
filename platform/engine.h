#pragma once
// What a game component sees of the engine core: objects and components,
// timed sequences, the registry of editable fields, the scene manager, frame
// time, touches and the progress store.
#include "input/Input.h"
#include "log/Log.h"
#include "scene/Prefab.h"
#include "scene/Registry.h"
#include "scene/Runtime.h"
#include "scene/Scene.h"
#include "scene/Sequence.h"
#include "scene/Singleton.h"
#include "store/ProgressStore.h"
#include "time/Time.h"
