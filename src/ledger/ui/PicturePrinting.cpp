/*
 * Prints a picture on a single page: PrintPicture settles the printer through the dialog or a
 * prepared test answer, PrintPictureOn opens the painter, and PaintPictureOnPage draws at the
 * computed place.
 */
#include "ledger/ui/PicturePrinting.h"

#include "foundation/ui/dialogs/DialogHook.h"
#include "ledger/PictureStore.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace tarvex {

void PaintPictureOnPage(QPainter& painter, const QImage& picture, const QSize& page)
{
    const QRect target = PicturePrintRect(picture.size(), page);
    if (target.isEmpty())
        return;
    painter.save();
    // The target may be larger than the page, so whatever lies outside is cut off here.
    painter.setClipRect(QRect(QPoint(0, 0), page));
    // Enlarged pixels stay sharp instead of being blended.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, picture);
    painter.restore();
}

bool PrintPictureOn(QPrinter& printer, const QImage& picture)
{
    if (picture.isNull())
        return false;
    // Measured at the printer's own resolution, so the page size is in the painter's device
    // pixels.
    const QSize page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    PaintPictureOnPage(painter, picture, page);
    return painter.end();
}

bool PrintPicture(QWidget* parent, const QImage& picture)
{
    if (picture.isNull())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    int answer = 0;
    if (DialogHook::takeAnswer(QMessageBox::Cancel, &answer)) {
        if (!DialogHook::isYes(answer))
            return false;
    } else {
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    return PrintPictureOn(printer, picture);
}

} // namespace tarvex
