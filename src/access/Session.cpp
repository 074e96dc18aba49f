/*
 * Creates the session on the first call and hands out that same object afterwards.
 */
#include "access/Session.h"

namespace tarvex {

Session& CurrentSession()
{
    static Session session;
    return session;
}

} // namespace tarvex
