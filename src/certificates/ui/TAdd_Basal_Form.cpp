/*
 * Builds an entry dialog from a register description and saves what is typed into it. The
 * constructor makes one box per described field and keeps it by field name in m_boxes, which
 * reading, showing and focusing all go through. Saving runs from the boxes to a record, through
 * the duplicate checks, to an insert or an update. m_original, filled only when modifying,
 * supplies the columns without a box and the values the update is compared with.
 */
#include "certificates/ui/TAdd_Basal_Form.h"

#include "access/Session.h"
#include "foundation/base/Log.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/fields/NullableDateEdit.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tarvex {

TAdd_Basal_Form::TAdd_Basal_Form(const TwinRegisterDef& def, Mode mode, int catalogOrKey, QWidget* parent)
    : TBase_Dialog(parent), m_def(def), m_mode(mode)
{
    setObjectName(mode == Mode::Add ? def.addClass : def.modifyClass);
    setWindowTitle(mode == Mode::Add ? def.addCaption : def.modifyCaption);

    QFormLayout* form = makeEntryForm();
    for (const TwinField& f : def.dialogFields) {
        QWidget* w = nullptr;
        switch (f.kind) {
        case TwinField::Kind::Text: {
            auto* edit = new QLineEdit(this);
            // A maxLength of 0 means no limit, here as for the memo below.
            if (f.maxLength > 0)
                edit->setMaxLength(f.maxLength);
            w = edit;
            break;
        }
        case TwinField::Kind::Date:
            w = new NullableDateEdit(this);
            break;
        case TwinField::Kind::Memo: {
            auto* memo = new QPlainTextEdit(this);
            memo->setTabChangesFocus(true);
            memo->setFixedHeight(72);
            const int limit = f.maxLength;
            // QPlainTextEdit has no length limit of its own, so the text is cut after the change.
            // setPlainText fires textChanged again, but that nested call ends at once: with a
            // limit of 100 and 130 characters pasted, the first call keeps 100 and the second
            // finds 100 > 100 false. The cursor is moved because setPlainText puts it back at the
            // start.
            connect(memo, &QPlainTextEdit::textChanged, memo, [memo, limit] {
                const QString text = memo->toPlainText();
                if (limit > 0 && text.size() > limit) {
                    memo->setPlainText(text.left(limit));
                    memo->moveCursor(QTextCursor::End);
                }
            });
            w = memo;
            break;
        }
        }
        // The word "已保存" is about the record just saved: typing the next one takes it away.
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            connect(edit, &QLineEdit::textEdited, this, [this] { showStatus({}); });
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
            connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] {
                // textChanged also fires when code empties the memo, as clearBoxes does, and that
                // is not typing. Line edits need no such test, since textEdited fires only for the
                // user's edits.
                if (!memo->toPlainText().isEmpty())
                    showStatus({});
            });
        w->setObjectName(QStringLiteral("Edit_") + f.field);
        m_boxes.insert(f.field, w);
        form->addRow(f.label, w);
    }
    QPushButton* saveButton = layOutEntry(form, QStringLiteral("保存"), "Bt_Save");
    connect(saveButton, &QPushButton::clicked, this, &TAdd_Basal_Form::save);
    setMinimumWidth(460);
    resize(500, sizeHint().height());

    if (mode == Mode::Add) {
        m_catalogId = catalogOrKey;
    } else {
        m_key = catalogOrKey;
        QString error;
        // A failed read still leaves a constructed dialog, so the caller has to ask loaded()
        // before running it. When adding, nothing is read and m_loaded keeps its initial true.
        m_loaded = ReadTwinRecord(MainDatabase(), def, m_key, &m_original, &error);
        if (!m_loaded)
            WriteLog(error);
        showRecord(m_original);
    }
    focusField(def.nameField);
}

// When adding, m_original stays empty and the result holds just the fields that have a box.
TwinRecord TAdd_Basal_Form::record() const
{
    // Columns without a box (Ext, ChengPinInfoKeyID, a standard's renewal date) keep their values.
    TwinRecord r = m_original;
    for (const TwinField& f : m_def.dialogFields) {
        QWidget* w = m_boxes.value(f.field);
        // A date box is a line edit too: ask for it first.
        if (auto* date = qobject_cast<NullableDateEdit*>(w))
            r.insert(f.field, date->value());
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            r.insert(f.field, edit->text());
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
            r.insert(f.field, memo->toPlainText());
    }
    return r;
}

void TAdd_Basal_Form::showRecord(const TwinRecord& record)
{
    // A field the record lacks gives a null variant, whose text is empty; clearBoxes relies on
    // this by passing an empty record.
    for (const TwinField& f : m_def.dialogFields) {
        QWidget* w = m_boxes.value(f.field);
        const QVariant v = record.value(f.field);
        if (auto* date = qobject_cast<NullableDateEdit*>(w))
            date->setValue(v);
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->setText(v.toString());
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
            memo->setPlainText(v.toString());
    }
}

void TAdd_Basal_Form::clearBoxes()
{
    showRecord({});
}

void TAdd_Basal_Form::focusField(const QString& field)
{
    // An unknown field name finds no box and leaves the focus where it is.
    if (QWidget* w = m_boxes.value(field)) {
        w->setFocus();
        // Selecting the text lets the next keystroke replace a refused value. Date boxes are line
        // edits too and are left out explicitly.
        if (auto* edit = qobject_cast<QLineEdit*>(w); edit && !qobject_cast<NullableDateEdit*>(w))
            edit->selectAll();
    }
}

bool TAdd_Basal_Form::save()
{
    showStatus({});
    // Must come before record(), which takes the date boxes' values as they stand.
    if (!NullableDateEdit::confirmAll(this))
        return false;
    const QSqlDatabase db = MainDatabase();
    const TwinRecord r = record();
    QString error;
    const std::optional<Refusal> refusal =
        CheckTwinEntry(db, m_def, r, m_mode == Mode::Modify ? &m_original : nullptr, &error);
    if (refusal) {
        ShowWarning(refusal->message);
        focusField(refusal->field);
        return false;
    }
    // No refusal does not yet mean the record passed: a failed query gives none either and only
    // sets error.
    if (!error.isEmpty()) {
        WriteLog(error);
        ShowWarning(QStringLiteral("保存出错！"));
        return false;
    }

    TwinSaveResult result;
    const QString account = CurrentSession().CurrentAccount;
    if (m_mode == Mode::Add) {
        result = AddTwinRecord(db, m_def, r, m_catalogId, account);
    } else {
        // Asked before the transaction opens: a question waiting for a person
        // must not hold locks that block other users' saves.
        // Both answers write; Esc (取消) writes nothing and keeps the dialog with its edits.
        HistoryChange change = HistoryChange::OverwriteNewest;
        switch (AskYesNoCancel(m_def.newIssueQuestion)) {
        case YesNoCancel::Yes:
            change = HistoryChange::NewIssue;
            break;
        case YesNoCancel::No:
            break;
        case YesNoCancel::Cancel:
            return false;
        }
        // m_original is not read again after a conflict, so another save from this dialog still
        // compares with the values read when it was opened.
        result = ModifyTwinRecord(db, m_def, m_key, r, m_original, change, account);
    }
    // Each failure below returns without touching the boxes, so the user can correct the entry and
    // save again.
    if (!result.ok()) {
        if (result.refusal) {
            // The register's own check or the engine: the message names the field.
            if (result.refusal->kind == Refusal::Kind::Information)
                ShowInfo(result.refusal->message);
            else
                ShowWarning(result.refusal->message);
            focusField(result.refusal->field);
            return false;
        }
        if (!result.error.isEmpty())
            WriteLog(result.error);
        ShowWarning(result.conflict ? RecordSet::ConflictText() : QStringLiteral("保存出错！"));
        return false;
    }
    m_saved << result.key;
    // Emitted before the boxes are cleared. A directly connected slot runs to its end here, so the
    // register's list already shows the record when the dialog goes on.
    emit recordSaved(result.key);
    if (m_mode == Mode::Modify) {
        accept();
        return true;
    }
    // m_catalogId is kept, so the next record goes into the same category.
    clearBoxes();
    showStatus(QStringLiteral("已保存"));
    focusField(m_def.nameField);
    return true;
}

} // namespace tarvex
