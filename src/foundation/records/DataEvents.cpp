/*
 * Hands out the one shared notifier, built on first use.
 */
#include "foundation/records/DataEvents.h"

namespace tarvex {

DataEvents& DataEvents::instance()
{
    static DataEvents events;
    return events;
}

} // namespace tarvex
