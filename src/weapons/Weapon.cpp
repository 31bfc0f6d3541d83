#include "weapons/Weapon.h"

#include "platform/content/Reflect.h"

EMBER_COMPONENT(Weapon);
