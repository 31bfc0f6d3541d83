/*
 * Registers ChatManager as a component; its Awake override does nothing.
 */
#include "hub/ChatManager.h"

#include "platform/content/Reflect.h"

EMBER_COMPONENT(ChatManager);
