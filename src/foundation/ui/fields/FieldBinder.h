#pragma once

#include "foundation/records/RecordSet.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace tarvex {

// Binds edit widgets to fields of a RecordSet's current row: they show the row
// (also while it is edited elsewhere, e.g. in a grid) and typing into one puts
// the row into editing. Supported: QLineEdit, QPlainTextEdit, QComboBox (its
// text, or its item data with ComboData), QCheckBox, QSpinBox, NullableDateEdit
// (a QDateTime at midnight or a null QVariant).
class FieldBinder : public QObject
{
    Q_OBJECT
public:
    enum class Mode { Text, ComboData };

    explicit FieldBinder(RecordSet* rs, QObject* parent = nullptr);

    void bind(QWidget* widget, const QString& field, Mode mode = Mode::Text);
    QWidget* widgetFor(const QString& field) const;
    void setReadOnly(bool readOnly);
    // Shows the current row's values again.
    void refresh();

private:
    struct Entry
    {
        QPointer<QWidget> widget;
        QString field;
        Mode mode;
    };
    void show(const Entry& e);
    void store(const Entry& e);

    RecordSet* m_rs;
    QList<Entry> m_entries;
    bool m_updating = false;
};

} // namespace tarvex
