/*
 * Registers a component type that adds no behaviour to its base.
 */
#include "services/广告代码.h"

#include "platform/content/Reflect.h"

EMBER_COMPONENT(广告代码);
