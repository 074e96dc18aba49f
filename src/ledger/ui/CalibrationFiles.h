#pragma once

class QWidget;

namespace tarvex {

// The calibration files window for one calibration record (C_JianDingRiQi.BianHao), modal;
// read-only unless `editable`.
void OpenCalibrationFiles(QWidget* parent, int calibrationBianHao, bool editable);

} // namespace tarvex
