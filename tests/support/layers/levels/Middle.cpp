// Includes of lower layers and of its own are fine.
#include "core/PlayerController.h"
#include "levels/LoadScene.h"
