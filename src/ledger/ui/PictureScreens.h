#pragma once

#include <QImage>

namespace tarvex {

// The picture page, the picture viewer and the calibration files window on the demo database.
void RegisterPictureScreens();

// A drawn dial gauge, the demo database's instrument picture.
QImage DemoInstrumentPicture();

} // namespace tarvex
