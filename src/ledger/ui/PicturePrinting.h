#pragma once

#include <QImage>
#include <QSize>

class QPainter;
class QPrinter;
class QWidget;

namespace tarvex {

// Draws the picture on a page of the given size (device pixels) where
// PicturePrintRect puts it: small pictures doubled, centred, large ones cut.
void PaintPictureOnPage(QPainter& painter, const QImage& picture, const QSize& page);
// Prints the picture on one page of the printer's paintable area.
bool PrintPictureOn(QPrinter& printer, const QImage& picture);
// The print dialog, then the picture on one page. False when cancelled or failed.
// In tests the dialog takes DialogHook's next answer (quiet: cancelled).
bool PrintPicture(QWidget* parent, const QImage& picture);

} // namespace tarvex
