/*
 * Builds and shows the about dialog: icon, program name and operating system above a line and one
 * button. The system's name comes in as a parameter, so the box itself looks nothing up;
 * ShowAboutBox asks Qt for it and runs the box modally.
 */
#include "shell/ui/TAboutBox.h"

#include "foundation/ui/dialogs/MessageBoxes.h"
#include "shell/ui/MainArt.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

namespace tarvex {

TAboutBox::TAboutBox(const QString& operatingSystem, QWidget* parent) : TBase_Dialog(parent)
{
    setObjectName(QStringLiteral("TAboutBox"));
    setWindowTitle(QStringLiteral("关于 ") + kAppCaption);
    setWindowIcon(AppIcon());

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setPixmap(AppIcon().pixmap(64, 64));
    icon->setAlignment(Qt::AlignTop);

    auto* product = new QLabel(QStringLiteral("软件名称：") + kAppCaption, this);
    product->setObjectName(QStringLiteral("ProductName"));
    // Starts from the label's own font, so that only the weight changes.
    QFont bold = product->font();
    bold.setBold(true);
    product->setFont(bold);
    auto* os = new QLabel(QStringLiteral("操作系统：") + operatingSystem, this);
    os->setObjectName(QStringLiteral("OSVersion"));
    os->setWordWrap(true);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(10);
    texts->addWidget(product);
    texts->addWidget(os);
    texts->addStretch();

    auto* top = new QHBoxLayout;
    top->setSpacing(18);
    top->addWidget(icon);
    // The stretch of 1 gives the extra width to the texts, while the icon keeps its size.
    top->addLayout(texts, 1);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 14);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addWidget(line);
    layout->addLayout(buttons);
    setMinimumWidth(380);
    // Comes last because sizeHint depends on the finished layout; after it only the width can
    // change, from 380 up.
    setFixedHeight(sizeHint().height());
}

void ShowAboutBox(QWidget* parent)
{
    const QString os = QSysInfo::prettyProductName();
    // An empty name only brings this notice first; the box still opens, with nothing after the
    // system label.
    if (os.isEmpty())
        ShowNotice(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("某些信息不能取得"));
    TAboutBox box(os, parent);
    box.exec();
}

} // namespace tarvex
