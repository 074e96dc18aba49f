#pragma once

namespace tarvex {

// Adds the ledger's register area to the screenshot catalog, one screen per
// register tab ("registers_<table>"), on a demo instrument that has rows there.
void RegisterRegisterScreens();

} // namespace tarvex
