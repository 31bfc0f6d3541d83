/*
 * Registers 是否锁定 as a component and adds no behaviour of its own.
 */
#include "hub/是否锁定.h"

#include "platform/content/Reflect.h"

EMBER_COMPONENT(是否锁定);
