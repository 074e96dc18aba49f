#include "ledger/ui/TAdd_JianDingRiQiFile_Form.h"

#include "foundation/Database.h"
#include "foundation/Log.h"
#include "foundation/ui/FileDialogs.h"
#include "foundation/ui/MessageBoxes.h"
#include "shell/Session.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvex {

TAdd_JianDingRiQiFile_Form::TAdd_JianDingRiQiFile_Form(int calibrationBianHao, QWidget* parent)
    : TBase_Dialog(parent), m_catalogId(calibrationBianHao)
{
    setObjectName(QStringLiteral("TAdd_JianDingRiQiFile_Form"));
    setWindowTitle(QStringLiteral("\"添加\"附件"));

    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("Edit_FilePath"));
    m_path->setReadOnly(true);
    auto* browseButton = new QToolButton(this);
    browseButton->setObjectName(QStringLiteral("Bt_Browse"));
    browseButton->setText(QStringLiteral("浏览…"));
    browseButton->setToolTip(QStringLiteral("浏览"));
    connect(browseButton, &QToolButton::clicked, this, &TAdd_JianDingRiQiFile_Form::browse);
    auto* pathRow = new QHBoxLayout;
    pathRow->setSpacing(4);
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(browseButton);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Edit_FileName"));
    m_name->setMaxLength(255); // FileName's width

    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(10);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("文件路径："), pathRow);
    form->addRow(QStringLiteral("文件名称："), m_name);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("Bt_OK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("Bt_Cancel"));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TAdd_JianDingRiQiFile_Form::confirm);
    connect(cancel, &QPushButton::clicked, this, &TAdd_JianDingRiQiFile_Form::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(12);
    layout->addLayout(form);
    layout->addStretch();
    layout->addWidget(line);
    layout->addLayout(buttons);
    setMinimumWidth(440);
    resize(460, sizeHint().height());
    browseButton->setFocus();
}

void TAdd_JianDingRiQiFile_Form::browse()
{
    const QString path = GetOpenFileName(this, QStringLiteral("浏览"));
    if (path.isEmpty())
        return;
    m_path->setText(QDir::toNativeSeparators(path));
    m_name->setText(QFileInfo(path).fileName());
    m_name->setFocus();
    m_name->selectAll();
}

void TAdd_JianDingRiQiFile_Form::confirm()
{
    if (m_path->text().isEmpty()) {
        ShowWarning(QStringLiteral("请选择文件！"));
        return;
    }
    QString error;
    const TFileData data =
        AddStoredFile(MainDatabase(), CalibrationFileTable(), m_catalogId, QDir::fromNativeSeparators(m_path->text()),
                      m_name->text(), CurrentSession().CurrentAccount, &error);
    if (data.FileID == 0) {
        WriteLog(error);
        ShowSaveError();
        QDialog::reject();
        return;
    }
    m_data = data;
    accept();
}

} // namespace tarvex
