/*
 * Holds only the component macro; Image's code is inline in its header.
 */
#include "platform/ui/Image.h"

#include "platform/content/Reflect.h"

namespace ember {

EMBER_COMPONENT(Image);

}
