#pragma once
// What a game component sees of the presentation layer: cameras, the
// animator, particles, renderer colours and 3D text, sound, and the user
// interface (canvases, rectangles, texts, images, buttons, sliders, the
// on-screen stick, ray casts over the interface).
#include "anim/Animator.h"
#include "audio/Audio.h"
#include "camera/Camera.h"
#include "camera/VirtualCamera.h"
#include "particles/ParticleSystem.h"
#include "render/MeshRenderer.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/Graphic.h"
#include "ui/IgnoreGameUI.h"
#include "ui/OnScreenStick.h"
#include "ui/RectTransform.h"
