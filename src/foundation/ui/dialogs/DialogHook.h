#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;

namespace tarvex {

// What kind of dialog a wrapper showed (or would have shown).
enum class DialogKind {
    Question,     // AskYesNo, ConfirmDelete, AskYesNoCancel, AskSaveChanges
    Warning,      // ShowWarning, ShowRequired, ShowDuplicate, AskOkCancel
    Information,  // ShowInfo
    Error,        // ShowError, ShowSaveError, ShowDeleteError
    ConfirmBox,   // the confirmation dialog (ConfirmBox, ConfirmSaveBox)
    MessageInfo,  // the information dialog, kind 1
    MessageError, // the information dialog, any other kind
    OpenFile,
    SaveFile,
    Directory,
    Print,     // the print dialog
    PageSetup, // the page set-up dialog
    Preview,   // the print preview
};

struct ShownDialog
{
    DialogKind kind;
    QString caption;
    QString text;   // the message; for file dialogs the proposed folder or file
    int answer = 0; // QMessageBox::StandardButton given by the user or the hook
    QString filter; // file dialogs: the name filter
    QString path;   // file dialogs: the chosen path, empty when cancelled
};

// Test hook behind every message box, own dialog and file dialog wrapper.
//
// Questions take the next queued answer instead of showing anything. Notices
// (ShowInfo, ShowError, the information dialog...) are not shown while anything
// is queued. With quiet mode on nothing is ever shown: a question with an empty
// queue takes its safe answer (No / Cancel; an empty file name). Every wrapper
// call is recorded, shown or not.
class DialogHook
{
public:
    // Answers are consumed in order by questions only (notices never take one).
    // Yes/Ok/Save/Open/Apply count as "yes" for every question, anything else as "no";
    // AskYesNoCancel tells No from Cancel; the save questions take No/Discard as
    // "不保存" and anything that is neither yes nor no as "取消".
    static void setNextAnswer(QMessageBox::StandardButton answer);
    static void setNextAnswer(bool yes) { setNextAnswer(yes ? QMessageBox::Yes : QMessageBox::No); }
    // Queued for the next file or folder dialog; an empty path answers "cancelled".
    static void setNextFileName(const QString& path);

    // Queued for the next of the program's own modal windows (a TBase_Dialog run with
    // exec()): the window is shown and handed to the call instead of waiting for a user;
    // exec() returns what the call left (accept(), reject(), a clicked button), and a
    // window still open afterwards is rejected.
    static void setNextModal(std::function<void(QDialog*)> handle);
    static int pendingModals();

    static void setQuiet(bool quiet);
    static bool quiet();

    // Drops queued answers and file names and forgets the record; quiet mode stays.
    static void reset();
    static int pendingAnswers();
    static int pendingFileNames();

    static const QList<ShownDialog>& shown();
    static QStringList shownTexts();
    static QString lastText(); // empty when nothing was recorded
    static QString lastCaption();
    static DialogKind lastKind(); // Question when nothing was recorded
    static void clearShown();

    // For the wrappers: take a queued answer / file name when one is queued, or
    // the fallback in quiet mode. False means a real dialog must be shown.
    static bool takeAnswer(int fallback, int* answer);
    static bool takeFileName(QString* path);
    static bool takeModal(std::function<void(QDialog*)>* handle);
    static bool suppressNotice();
    static void record(DialogKind kind, const QString& caption, const QString& text, int answer = 0);
    static void recordFile(DialogKind kind, const QString& caption, const QString& dir, const QString& filter,
                           const QString& path);

    static bool isYes(int answer);
};

} // namespace tarvex
