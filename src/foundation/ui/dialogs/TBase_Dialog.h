#pragma once

#include <QDialog>

class QFormLayout;
class QLabel;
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
    // The status word beside the buttons (null before layOutEntry).
    QLabel* statusLine() const { return m_status; }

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
    // A word at the left of the buttons ("已保存"), where the user looks after pressing one; empty hides it.
    // Needs layOutEntry.
    void showStatus(const QString& text);

private:
    bool m_shown = false;
    QLabel* m_status = nullptr;
};

} // namespace tarvex
