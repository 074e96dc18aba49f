#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QLineEdit;

namespace tarvex {

class RecordSet;

// Number boxes of an edit page bound to a record set's current row. What is
// typed is written as soon as it reads as a number (an unfinished "1e" waits);
// showValues() puts the row's values back, except into the box being typed in.
class NumberBinder : public QObject
{
    Q_OBJECT
public:
    NumberBinder(RecordSet* rs, QObject* parent);

    void bind(QLineEdit* edit, const QString& field, bool integer);
    void setReadOnly(bool readOnly);
    void showValues();

private:
    struct Box
    {
        QLineEdit* edit;
        QString field;
        bool integer;
    };
    void store(const Box& box);

    RecordSet* m_rs;
    QList<Box> m_boxes;
    QString m_storing; // the field being written from its box
};

} // namespace tarvex
