/*
 * Keeps the queued answers, file names and modal handlers that stand in for a user, and the record
 * of dialogs. The setters add to the queues, and the take functions remove from the front, so
 * entries are used in the order they were queued. A wrapper first tries to take an entry, shows a
 * real dialog if that returns false, and then records the outcome. All of it lives in one
 * process-wide HookState, so leftovers carry over until reset().
 */
#include "foundation/ui/dialogs/DialogHook.h"

#include <QQueue>

namespace tarvex {

namespace {

struct HookState
{
    QQueue<int> answers;
    QQueue<QString> fileNames;
    QQueue<std::function<void(QDialog*)>> modals;
    QList<ShownDialog> shown;
    bool quiet = false;
};

HookState& state()
{
    static HookState s;
    return s;
}

} // namespace

void DialogHook::setNextAnswer(QMessageBox::StandardButton answer)
{
    state().answers.enqueue(answer);
}

void DialogHook::setNextFileName(const QString& path)
{
    state().fileNames.enqueue(path);
}

void DialogHook::setNextModal(std::function<void(QDialog*)> handle)
{
    state().modals.enqueue(std::move(handle));
}

int DialogHook::pendingModals()
{
    return int(state().modals.size());
}

bool DialogHook::takeModal(std::function<void(QDialog*)>* handle)
{
    // Quiet mode plays no part here: without a queued handler the result is false and handle is
    // left untouched.
    if (state().modals.isEmpty())
        return false;
    *handle = state().modals.dequeue();
    return true;
}

void DialogHook::setQuiet(bool quiet)
{
    state().quiet = quiet;
}

bool DialogHook::quiet()
{
    return state().quiet;
}

void DialogHook::reset()
{
    // The quiet flag is left as it is; setQuiet() alone changes it.
    state().answers.clear();
    state().fileNames.clear();
    state().modals.clear();
    state().shown.clear();
}

int DialogHook::pendingAnswers()
{
    return int(state().answers.size());
}

int DialogHook::pendingFileNames()
{
    return int(state().fileNames.size());
}

const QList<ShownDialog>& DialogHook::shown()
{
    // This is the live list, not a copy: a later record(), reset() or clearShown() changes what a
    // held reference shows.
    return state().shown;
}

QStringList DialogHook::shownTexts()
{
    QStringList texts;
    for (const ShownDialog& d : state().shown)
        texts << d.text;
    return texts;
}

QString DialogHook::lastText()
{
    // last() must not be called on an empty list, hence the check here and in the two functions
    // below.
    return state().shown.isEmpty() ? QString() : state().shown.last().text;
}

QString DialogHook::lastCaption()
{
    return state().shown.isEmpty() ? QString() : state().shown.last().caption;
}

DialogKind DialogHook::lastKind()
{
    return state().shown.isEmpty() ? DialogKind::Question : state().shown.last().kind;
}

void DialogHook::clearShown()
{
    state().shown.clear();
}

bool DialogHook::takeAnswer(int fallback, int* answer)
{
    HookState& s = state();
    // A queued answer wins over quiet mode, so a test can answer yes to one question and let the
    // rest fall back.
    if (!s.answers.isEmpty()) {
        *answer = s.answers.dequeue();
        return true;
    }
    if (s.quiet) {
        *answer = fallback;
        return true;
    }
    return false;
}

bool DialogHook::takeFileName(QString* path)
{
    HookState& s = state();
    if (!s.fileNames.isEmpty()) {
        *path = s.fileNames.dequeue();
        return true;
    }
    if (s.quiet) {
        // An empty path reads as a cancelled dialog.
        path->clear();
        return true;
    }
    return false;
}

bool DialogHook::suppressNotice()
{
    const HookState& s = state();
    // Queued modal handlers do not count, so a notice still appears when only those are waiting.
    return s.quiet || !s.answers.isEmpty() || !s.fileNames.isEmpty();
}

void DialogHook::record(DialogKind kind, const QString& caption, const QString& text, int answer)
{
    state().shown.append({kind, caption, text, answer, {}, {}});
}

void DialogHook::recordFile(DialogKind kind, const QString& caption, const QString& dir, const QString& filter,
                            const QString& path)
{
    // The proposed folder or file goes into the text field, and the answer stays 0; the outcome is
    // in path.
    state().shown.append({kind, caption, dir, 0, filter, path});
}

bool DialogHook::isYes(int answer)
{
    switch (answer) {
    case QMessageBox::Yes:
    case QMessageBox::YesToAll:
    case QMessageBox::Ok:
    case QMessageBox::Save:
    case QMessageBox::SaveAll:
    case QMessageBox::Open:
    case QMessageBox::Apply:
        return true;
    // No, Discard, Cancel and 0 all end here, so a caller that must tell them apart has to look at
    // the answer itself.
    default:
        return false;
    }
}

} // namespace tarvex
