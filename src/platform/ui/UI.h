#pragma once
// The UI module's public header: canvases, rectangles and anchors, the widgets, pointer routing
// and the test driver. Everything works headless; a renderer draws by reading public state:
//
//   for (const UiDrawItem& item : CollectUiDrawList())   // back to front
//     item.canvas->CanvasToScreen(item.rect)             // where, in pixels (overlay canvases)
//     item.graphic->drawColor()                          // colour with press feedback
//     dynamic_cast<const Image*>(item.graphic)           // sprite, type, fill method/amount/origin
//     dynamic_cast<const Text*>(item.graphic)            // text, fontSize x scaleFactor, alignment,
//                                                        // wrapping, bestFit, showCaret
//
// A canvas takes presses only with a CanvasRaycaster on it (see PointerRouter.h).

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/NavigationScope.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiEvent.h"
