#include "ledger/ui/TAdd_JianDingRiQiFile_Form.h"

#include "foundation/Database.h"
#include "foundation/Log.h"
#include "foundation/ui/FileDialogs.h"
#include "foundation/ui/MessageBoxes.h"
#include "access/Session.h"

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

    QFormLayout* form = makeEntryForm();
    form->addRow(QStringLiteral("文件路径："), pathRow);
    form->addRow(QStringLiteral("文件名称："), m_name);

    QPushButton* ok = layOutEntry(form, QStringLiteral("确定"), "Bt_OK");
    connect(ok, &QPushButton::clicked, this, &TAdd_JianDingRiQiFile_Form::confirm);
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
