/*
 * Takes instrument names one by one and adds each through the NameDictionary it was given, under
 * one fixed category. A successful add empties the box and resets the modified flag; a refused one
 * leaves the text for correction. Closing with unsaved text asks first and goes through the same
 * add.
 */
#include "basicdata/ui/TAdd_SheBeiMingCheng_Form.h"

#include "access/Session.h"
#include "basicdata/NameDictionary.h"
#include "foundation/base/Log.h"
#include "foundation/ui/dialogs/MessageBoxes.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvex {

namespace {
// Used both as the row's label and in the message for a missing name, so the two agree.
const QString kNameLabel = QStringLiteral("仪器名称：");
}

// The dictionary is kept by reference and must outlive the dialog.
TAdd_SheBeiMingCheng_Form::TAdd_SheBeiMingCheng_Form(NameDictionary& dictionary, int catalogId, QWidget* parent)
    : TBase_Dialog(parent), m_dictionary(dictionary), m_catalogId(catalogId)
{
    setObjectName(QStringLiteral("TAdd_SheBeiMingCheng_Form"));
    setWindowTitle(QStringLiteral("\"添加\"仪器名称"));

    QFormLayout* form = makeEntryForm();
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Edit_Name"));
    m_name->setMaxLength(50);
    connect(m_name, &QLineEdit::textEdited, this, [this] { m_modified = true; });
    form->addRow(kNameLabel, m_name);

    // Enter adds: quick entry of several names.
    QPushButton* add = layOutEntry(form, QStringLiteral("添 加"), "Bt_Add", QStringLiteral("取 消"));
    connect(add, &QPushButton::clicked, this, &TAdd_SheBeiMingCheng_Form::addName);

    setMinimumWidth(360);
    resize(380, sizeHint().height());
    m_name->setFocus();
    startNewRecord();
}

void TAdd_SheBeiMingCheng_Form::startNewRecord()
{
    m_name->clear();
    // clear() does not emit textEdited, so the flag stays false until the user types again.
    m_modified = false;
    m_name->setFocus();
}

bool TAdd_SheBeiMingCheng_Form::addName()
{
    using Kind = NameDictionary::AddOutcome::Kind;
    // The name goes in as typed. Failures are reported here from the outcome; the dictionary
    // window keeps quiet while the dictionary says it is adding, so the user does not get two
    // messages.
    const NameDictionary::AddOutcome out =
        m_dictionary.addName(m_catalogId, m_name->text(), CurrentSession().CurrentAccount);
    switch (out.kind) {
    case Kind::Added:
        ++m_added;
        startNewRecord();
        return true;
    case Kind::EmptyName:
        ShowRequired(kNameLabel);
        m_name->setFocus();
        return false;
    case Kind::Refused:
        // A name of spaces only: the list's own check speaks.
        ShowWarning(out.refusal ? out.refusal->message : NameDictionary::EmptyNameText());
        m_name->setFocus();
        return false;
    case Kind::NoCatalog:
    case Kind::Failed:
        break;
    }
    // NoCatalog and Failed end here. When the outcome has no error text, a fixed one is logged so
    // the entry is not blank.
    WriteLog(out.error.isEmpty() ? QStringLiteral("TAdd_SheBeiMingCheng_Form: no category") : out.error);
    ShowSaveError();
    return false;
}

bool TAdd_SheBeiMingCheng_Form::canClose()
{
    if (!m_modified)
        return true;
    switch (AskSaveChanges(QStringLiteral("数据已更改，是否保存？"))) {
    case SaveAnswer::Save:
        break;
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Cancel:
        return false;
    }
    return addName(); // a refused add keeps the dialog open
}

} // namespace tarvex
