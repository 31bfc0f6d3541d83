/*
 * Holds the EMBER_COMPONENT line for Text, whose own members are defined inline.
 */
#include "platform/ui/Text.h"

#include "platform/content/Reflect.h"

namespace ember {

EMBER_COMPONENT(Text);

}
