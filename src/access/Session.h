#pragma once

#include <QString>

namespace tarvex {

// Who is logged in, for the whole run.
struct Session
{
    QString CurrentAccount; // the account exactly as typed at login
    bool LoggedIn = false;  // true after the first successful login, for good
    bool ConfirmExit = false;
};

Session& CurrentSession();

} // namespace tarvex
