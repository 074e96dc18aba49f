#pragma once

#include "certificates/TwinRegisterRules.h"
#include "foundation/ui/dialogs/TBase_Dialog.h"

#include <QHash>

class QPushButton;

namespace tarvex {

// The add and modify dialogs of the certificate and standards registers: one
// box per field of the description over a one-row record. Adding keeps the
// dialog open for the next record; modifying asks whether this is a new issue
// (a renewal, a new filing) before anything is written, then closes.
class TAdd_Basal_Form : public TBase_Dialog
{
    Q_OBJECT
public:
    enum class Mode { Add, Modify };

    // Add: files new records under catalogId. Modify: changes the record `key`.
    TAdd_Basal_Form(const TwinRegisterDef& def, Mode mode, int catalogOrKey, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    // The box of a field (a QLineEdit, NullableDateEdit or QPlainTextEdit).
    QWidget* box(const QString& field) const { return m_boxes.value(field); }
    // The record as the boxes hold it.
    TwinRecord record() const;
    // Keys of the records saved so far (adding), or the modified one.
    const QList<int>& savedKeys() const { return m_saved; }
    bool loaded() const { return m_loaded; }

public slots:
    // "保存": the checks, then the save; false when nothing was saved. Adding says "已保存" beside the
    // buttons and tells the list at once (recordSaved), then clears the boxes for the next record.
    bool save();

signals:
    void recordSaved(int key);

private:
    void clearBoxes();
    void showRecord(const TwinRecord& record);
    void focusField(const QString& field);

    TwinRegisterDef m_def;
    Mode m_mode;
    int m_catalogId = 0;
    int m_key = 0;
    bool m_loaded = true;
    TwinRecord m_original; // modify: the record as read, also the remembered name and number
    QHash<QString, QWidget*> m_boxes;
    QList<int> m_saved;
};

} // namespace tarvex
