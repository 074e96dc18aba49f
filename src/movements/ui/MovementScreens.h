#pragma once

namespace tarvex {

// The stock and borrowing registers, their pickers and the line dialog, on the demo database.
void RegisterMovementScreens();

} // namespace tarvex
