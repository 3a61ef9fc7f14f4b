#pragma once
// A core header that reaches up into the flow: the layer check must name it.
#include "core/Tags.h"
#include "flow/GameManager.h"
