#include "basicdata/ui/TAdd_SheBeiMingCheng_Form.h"

#include "basicdata/NameDictionary.h"
#include "foundation/Log.h"
#include "foundation/ui/MessageBoxes.h"
#include "shell/Session.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvex {

namespace {
const QString kNameLabel = QStringLiteral("仪器名称：");
}

TAdd_SheBeiMingCheng_Form::TAdd_SheBeiMingCheng_Form(NameDictionary& dictionary, int catalogId, QWidget* parent)
    : TBase_Dialog(parent), m_dictionary(dictionary), m_catalogId(catalogId)
{
    setObjectName(QStringLiteral("TAdd_SheBeiMingCheng_Form"));
    setWindowTitle(QStringLiteral("\"添加\"仪器名称"));

    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Edit_Name"));
    m_name->setMaxLength(50);
    connect(m_name, &QLineEdit::textEdited, this, [this] { m_modified = true; });
    form->addRow(kNameLabel, m_name);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* add = new QPushButton(QStringLiteral("添 加"), this);
    add->setObjectName(QStringLiteral("Bt_Add"));
    add->setDefault(true); // Enter adds: quick entry of several names
    auto* cancel = new QPushButton(QStringLiteral("取 消"), this);
    cancel->setObjectName(QStringLiteral("Bt_Cancel"));
    cancel->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &TAdd_SheBeiMingCheng_Form::addName);
    connect(cancel, &QPushButton::clicked, this, &TAdd_SheBeiMingCheng_Form::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(12);
    layout->addLayout(form);
    layout->addStretch();
    layout->addWidget(line);
    layout->addLayout(buttons);

    setMinimumWidth(360);
    resize(380, sizeHint().height());
    m_name->setFocus();
    startNewRecord();
}

void TAdd_SheBeiMingCheng_Form::startNewRecord()
{
    m_name->clear();
    m_modified = false;
    m_name->setFocus();
}

bool TAdd_SheBeiMingCheng_Form::addName()
{
    using Kind = NameDictionary::AddOutcome::Kind;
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
    WriteLog(out.error.isEmpty() ? QStringLiteral("TAdd_SheBeiMingCheng_Form: no category") : out.error);
    ShowSaveError();
    return false;
}

bool TAdd_SheBeiMingCheng_Form::canClose()
{
    if (!m_modified)
        return true;
    if (!AskYesNo(QStringLiteral("数据已更改，是否保存？")))
        return true;
    return addName(); // a refused add keeps the dialog open
}

} // namespace tarvex
