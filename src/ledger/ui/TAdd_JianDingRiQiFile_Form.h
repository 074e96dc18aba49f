#pragma once

#include "foundation/ui/TBase_Dialog.h"
#include "documents/StoredFiles.h"

class QLineEdit;

namespace tarvex {

// The add dialog of a calibration record's files: a path chosen by browsing,
// an editable name; "确定" stores the file and closes.
class TAdd_JianDingRiQiFile_Form : public TBase_Dialog
{
    Q_OBJECT
public:
    explicit TAdd_JianDingRiQiFile_Form(int calibrationBianHao, QWidget* parent = nullptr);

    // The stored file after the dialog was accepted.
    const TFileData& fileData() const { return m_data; }

public slots:
    void browse();
    // Stores the file; accepts, keeps the dialog open ("请选择文件！") or,
    // after "保存出错！", closes it as cancelled.
    void confirm();

private:
    int m_catalogId;
    TFileData m_data;
    QLineEdit* m_path = nullptr;
    QLineEdit* m_name = nullptr;
};

} // namespace tarvex
