/*
 * Makes PoolObject known to the engine as a component type.
 */
#include "pool/PoolObject.h"

#include "platform/content/Reflect.h"

EMBER_COMPONENT(PoolObject);
