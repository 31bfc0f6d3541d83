#include "ui/SimpleModalWindow.h"

#include "platform/content/Reflect.h"

EMBER_COMPONENT(SimpleModalWindow);
