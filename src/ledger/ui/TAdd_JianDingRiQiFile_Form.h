#pragma once

#include "documents/ui/TAdd_FileManage_Form.h"

namespace tarvex {

// The add dialog of a calibration record's files ("\"添加\"附件"): the shared
// add-file dialog over the calibration files, names kept with their extension.
class TAdd_JianDingRiQiFile_Form : public TAdd_FileManage_Form
{
    Q_OBJECT
public:
    explicit TAdd_JianDingRiQiFile_Form(int calibrationBianHao, QWidget* parent = nullptr);
};

} // namespace tarvex
