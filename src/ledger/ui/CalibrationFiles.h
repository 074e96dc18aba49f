#pragma once

class QWidget;

namespace tarvex {

// The calibration files window for one calibration record (C_JianDingRiQi.BianHao), modal.
void OpenCalibrationFiles(QWidget* parent, int calibrationBianHao);

} // namespace tarvex
