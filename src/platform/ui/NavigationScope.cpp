/*
 * Holds only the component macro; the scope counting is inline in the header.
 */
#include "platform/ui/NavigationScope.h"

#include "platform/content/Reflect.h"

namespace ember {

EMBER_COMPONENT(NavigationScope);

}
