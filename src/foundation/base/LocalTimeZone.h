#pragma once

namespace tarvex {

// The machine's own time zone made explicit for the C library, at start-up and
// before any thread runs: with TZ unset glibc checks /etc/localtime again at
// every conversion between local and universal time (each date a PostgreSQL
// query returns), with TZ=":/etc/localtime" it reads the file once. The zone is
// the same either way; a TZ that is set is left as it is. Returns whether TZ
// was set here.
bool PinLocalTimeZone();

} // namespace tarvex
