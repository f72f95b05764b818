// Everything a scene or game component needs from the UI layer, in one include: canvases,
// rect transforms, images, texts, buttons, sliders, input fields, canvas groups, the shine
// effect, the UI system, the factories, tweens and the touch controls.
#pragma once
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/pointer.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/shine.h"
#include "platform/ui/slider.h"
#include "platform/ui/touch_controls.h"
#include "platform/ui/tween_system.h"
#include "platform/ui/ui_factory.h"
#include "platform/ui/ui_system.h"
