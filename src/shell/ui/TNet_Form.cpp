/*
 * Lets the user pick a computer from a tree that is filled on demand: the whole network, its
 * domains, their computers. A click runs expandItem(), which calls the lister for that level and
 * adds the children; the depth of an item decides what is listed below it and whether it can be
 * chosen. The listers run in the GUI thread, so the window stands still while one works. choose()
 * keeps the name that BrowseServer returns after exec().
 */
#include "shell/ui/TNet_Form.h"

#include "foundation/database/ServerDiscovery.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tarvex {

namespace {
// A computer may announce several services but is listed once: the hosts b, A, b give A, b.
QStringList announcedComputers(const QString& domain)
{
    QStringList out;
    for (const AnnouncedService& s : BrowseAnnounced({}, domain))
        if (!out.contains(s.host))
            out << s.host;
    out.sort(Qt::CaseInsensitive);
    return out;
}
} // namespace

TNet_Form::TNet_Form(QWidget* parent)
    : TBase_Dialog(parent), m_domains([] { return BrowseDomains(); }), m_computers(announcedComputers)
{
    setObjectName(QStringLiteral("TNet_Form"));
    setWindowTitle(QStringLiteral("选择服务器"));

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TV_Net"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setMinimumSize(280, 300);
    auto* root = new QTreeWidgetItem(m_tree, {QStringLiteral("整个网络")});
    root->setIcon(0, style()->standardIcon(QStyle::SP_DriveNetIcon));
    // Shows the expand arrow although there are no children yet, since they are looked up only on
    // a click.
    root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusBar_Panel0"));
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->addWidget(m_status, 1);

    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("Btn_Ok"));
    m_ok->setEnabled(false);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    for (QPushButton* b : {m_ok, m_cancel}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 4);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
    layout->addWidget(status);

    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { expandItem(item); });
    // Follows the current item rather than the click, so the button is also right when the user
    // moves with the arrow keys.
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { m_ok->setEnabled(current && level(current) == 2); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (level(item) == 2)
            choose();
    });
    connect(m_ok, &QPushButton::clicked, this, &TNet_Form::choose);
    connect(m_cancel, &QPushButton::clicked, this, &TNet_Form::reject);
    resize(380, 460);
    m_tree->setFocus();
}

void TNet_Form::setListers(DomainLister domains, ComputerLister computers)
{
    // Items that already have children are not listed again, so new listers affect only what has
    // not been filled yet.
    m_domains = std::move(domains);
    m_computers = std::move(computers);
}

// Counts the parents: 0 for the root, 1 for a domain, 2 for a computer. A null item also gives 0,
// which is why expandItem() and choose() test for null themselves.
int TNet_Form::level(const QTreeWidgetItem* item) const
{
    int n = 0;
    for (const QTreeWidgetItem* p = item ? item->parent() : nullptr; p; p = p->parent())
        ++n;
    return n;
}

void TNet_Form::expandItem(QTreeWidgetItem* item)
{
    const int depth = level(item);
    // Computers have nothing below them, and an item with children is already filled. One that
    // turned out empty is looked up again on the next click.
    if (!item || depth > 1 || item->childCount() > 0)
        return;
    m_status->setText(depth == 0 ? QStringLiteral("正在列举域名...，请稍侯")
                                 : QStringLiteral("正在列举组名...，请稍侯"));
    // Painted at once: the lister blocks the event loop, and an ordinary update would appear only
    // after the search.
    m_status->repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A lister that is not set counts as one that finds nothing, since calling an empty
    // std::function would throw.
    const QStringList names = depth == 0 ? (m_domains ? m_domains() : QStringList())
                                         : (m_computers ? m_computers(item->text(0)) : QStringList());
    const QIcon icon = style()->standardIcon(depth == 0 ? QStyle::SP_DirIcon : QStyle::SP_ComputerIcon);
    for (const QString& name : names) {
        auto* child = new QTreeWidgetItem(item, {name});
        child->setIcon(0, icon);
        if (depth == 0)
            child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    // Takes the arrow away when nothing was found. With this policy it comes back by itself if a
    // later click does find children.
    if (names.isEmpty())
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    item->setExpanded(true);
    QApplication::restoreOverrideCursor();
    m_status->clear();
}

void TNet_Form::choose()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || level(item) != 2)
        return;
    m_chosen = item->text(0);
    accept();
}

QString BrowseServer(QWidget* parent)
{
    TNet_Form dialog(parent);
    return dialog.exec() == QDialog::Accepted ? dialog.chosen() : QString();
}

} // namespace tarvex
