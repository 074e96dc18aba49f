#pragma once

#include <QSqlDatabase>
#include <QVariant>
#include <QWidget>

namespace tarvex {

// The ledger's picture page: the current instrument's picture, with import,
// copy, paste, delete, enlarge and print on its context menu.
class PicturePanel : public QWidget
{
    Q_OBJECT
public:
    explicit PicturePanel(QSqlDatabase db, QWidget* parent = nullptr);
    ~PicturePanel() override;

    // Privilege 202: without it the page has no context menu.
    void setEditable(bool editable);
    // Shows the stored picture of an instrument (its BianHao; null: none) and
    // forgets any pending change of another instrument.
    void setInstrument(const QVariant& bianHao);
    // A new instrument being entered: its picture is written once the row exists.
    void setNewInstrument();
    void setNewInstrumentKey(const QVariant& bianHao);
    // Whether the user imported, pasted or deleted a picture of the current
    // instrument that is not stored yet.
    bool hasPendingChange() const;
    // Stores the pending change for the current instrument (called while the
    // instrument is saved, inside its transaction). True when nothing was pending.
    bool writePending(QString* error);
    void discardPending();

private:
    struct Private;
    Private* d;
};

} // namespace tarvex
