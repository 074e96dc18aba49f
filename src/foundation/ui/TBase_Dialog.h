#pragma once

#include <QDialog>

class QFormLayout;
class QPushButton;

namespace tarvex {

// Base of the modal windows: centred on the screen, a CJK font, and the same
// close question as TBase_Form. Create it on the stack (or with new and
// Qt::WA_DeleteOnClose) so that it never outlives its exec().
class TBase_Dialog : public QDialog
{
    Q_OBJECT
public:
    explicit TBase_Dialog(QWidget* parent = nullptr);

    void reject() override;
    // Runs modally, or hands the window to a call queued in DialogHook (tests).
    int exec() override;

protected:
    // Asked before the dialog closes without accepting (close box, Esc, reject());
    // false keeps it open.
    virtual bool canClose() { return true; }

    void showEvent(QShowEvent* event) override;

    // The entry form of a small dialog: labels right-aligned, fields growing.
    static QFormLayout* makeEntryForm();
    // Lays the dialog out: the form, a separator line and, at the right, the
    // action button (it takes Enter) and the cancel button (it rejects).
    // Returns the action button; the caller connects it.
    QPushButton* layOutEntry(QFormLayout* form, const QString& actionCaption, const char* actionName,
                             const QString& cancelCaption = QStringLiteral("取消"));

private:
    bool m_shown = false;
};

} // namespace tarvex
