/*
 * Opens the shared add-file dialog on the calibration file table for one calibration record, under
 * its own title.
 */
#include "ledger/ui/TAdd_JianDingRiQiFile_Form.h"

namespace tarvex {

TAdd_JianDingRiQiFile_Form::TAdd_JianDingRiQiFile_Form(int calibrationBianHao, QWidget* parent)
    : TAdd_FileManage_Form(CalibrationFileTable(), calibrationBianHao, parent,
                           QStringLiteral("TAdd_JianDingRiQiFile_Form"))
{
    setWindowTitle(QStringLiteral("\"添加\"附件"));
}

} // namespace tarvex
