/*
 * Takes one file chosen by the user and a name for it, and stores both through AddStoredFile.
 * browse() fills the two boxes and confirm() reads them back. The stored record stays in m_data,
 * so fileData() is meaningful only after the dialog was accepted.
 */
#include "documents/ui/TAdd_FileManage_Form.h"

#include "access/Session.h"
#include "documents/DocumentTypes.h"
#include "foundation/base/Log.h"
#include "foundation/database/Database.h"
#include "foundation/ui/dialogs/FileDialogs.h"
#include "foundation/ui/dialogs/MessageBoxes.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tarvex {

TAdd_FileManage_Form::TAdd_FileManage_Form(const StoredFileTable& table, int ownerId, QWidget* parent,
                                           const QString& className)
    : TBase_Dialog(parent), m_table(table), m_ownerId(ownerId)
{
    setObjectName(className);
    setWindowTitle(QStringLiteral("添加文件"));

    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("Edit_FilePath"));
    // The user cannot type a path, so confirm() only has to test the box for being empty.
    m_path->setReadOnly(true);
    m_path->setPlaceholderText(QStringLiteral("点击“浏览…”选择文件"));
    auto* browseButton = new QToolButton(this);
    browseButton->setObjectName(QStringLiteral("Bt_Browse"));
    browseButton->setText(QStringLiteral("浏览…"));
    browseButton->setToolTip(QStringLiteral("浏览"));
    connect(browseButton, &QToolButton::clicked, this, &TAdd_FileManage_Form::browse);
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
    connect(ok, &QPushButton::clicked, this, &TAdd_FileManage_Form::confirm);
    setMinimumWidth(460);
    resize(480, sizeHint().height());
    browseButton->setFocus();
}

void TAdd_FileManage_Form::browse()
{
    const QString path = GetOpenFileName(this, QStringLiteral("浏览"), {}, DocumentFileFilter());
    // An empty path means nothing was chosen; an earlier choice and its name stay in the boxes.
    if (path.isEmpty())
        return;
    m_path->setText(QDir::toNativeSeparators(path));
    // The name box shows the name as the table keeps it.
    const QFileInfo chosen(path);
    // completeBaseName() cuts only the last suffix: "plan.v2.pdf" becomes "plan.v2", while
    // fileName() keeps "plan.v2.pdf".
    m_name->setText(m_table.nameWithoutExtension ? chosen.completeBaseName() : chosen.fileName());
    m_name->setFocus();
    m_name->selectAll();
}

void TAdd_FileManage_Form::confirm()
{
    if (m_path->text().isEmpty()) {
        ShowWarning(QStringLiteral("请选择文件！"));
        m_path->setFocus();
        return;
    }
    QString error;
    QString refusal;
    // The path was shown with native separators and is turned back here. Two texts come back:
    // refusal for a name the user can correct, error for other failures.
    const TFileData data = AddStoredFile(MainDatabase(), m_table, m_ownerId, QDir::fromNativeSeparators(m_path->text()),
                                         m_name->text(), CurrentSession().CurrentAccount, &error, &refusal);
    if (!refusal.isEmpty()) {
        // The name as typed stays for the user to shorten.
        ShowWarning(refusal);
        m_name->setFocus();
        return;
    }
    // An ID of 0 means nothing was stored. The detail goes to the log and the user sees the
    // general message. The qualified call runs QDialog's own reject(), not an override.
    if (data.FileID == 0) {
        WriteLog(error);
        ShowSaveError();
        QDialog::reject();
        return;
    }
    // Set before accept(), because whoever waits for the dialog may read fileData() as soon as it
    // is accepted.
    m_data = data;
    accept();
}

} // namespace tarvex
