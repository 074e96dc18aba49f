#pragma once

#include "documents/StoredFiles.h"
#include "foundation/ui/dialogs/TBase_Dialog.h"

class QLineEdit;

namespace tarvex {

// "添加文件": the one add-file dialog of the document manager, the certificate
// and standards registers and the calibration records. A path chosen by
// browsing, an editable name (without the extension where the table keeps names
// so); "确定" stores the file under the owner (a catalog, a certificate, a
// standard, a calibration record) and closes.
class TAdd_FileManage_Form : public TBase_Dialog
{
    Q_OBJECT
public:
    TAdd_FileManage_Form(const StoredFileTable& table, int ownerId, QWidget* parent = nullptr,
                         const QString& className = QStringLiteral("TAdd_FileManage_Form"));

    // The stored file after the dialog was accepted.
    const TFileData& fileData() const { return m_data; }
    QLineEdit* pathBox() const { return m_path; }
    QLineEdit* nameBox() const { return m_name; }

public slots:
    void browse();
    // Stores the file: accepts; keeps the dialog open ("请选择文件！"); or,
    // after "保存出错！", closes it as cancelled.
    void confirm();

private:
    StoredFileTable m_table;
    int m_ownerId;
    TFileData m_data;
    QLineEdit* m_path = nullptr;
    QLineEdit* m_name = nullptr;
};

} // namespace tarvex
