/*
 * Builds the files window on the stack and blocks in exec() until it closes.
 */
#include "ledger/ui/CalibrationFiles.h"

#include "ledger/ui/TJiChu_JianDingRiQi_File_Form.h"

namespace tarvex {

void OpenCalibrationFiles(QWidget* parent, int calibrationBianHao, bool editable)
{
    TJiChu_JianDingRiQi_File_Form form(calibrationBianHao, parent, editable);
    form.exec();
}

} // namespace tarvex
