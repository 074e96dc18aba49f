#pragma once

#include "foundation/ui/dialogs/TBase_Dialog.h"

#include <QStringList>
#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tarvex {

// "选择服务器": "整个网络", the domains the network can be browsed in, and their
// computers, one level per click. "确定" only on a computer; a double click on
// a computer chooses it. Without DNS-SD (Avahi) the network shows nothing.
class TNet_Form : public TBase_Dialog
{
    Q_OBJECT
public:
    using DomainLister = std::function<QStringList()>;
    using ComputerLister = std::function<QStringList(const QString& domain)>;

    explicit TNet_Form(QWidget* parent = nullptr);

    // Replaces how domains and computers are found (tests, the screenshots).
    void setListers(DomainLister domains, ComputerLister computers);
    // The chosen computer; empty until "确定".
    QString chosen() const { return m_chosen; }

    QTreeWidget* tree() const { return m_tree; }

private:
    void expandItem(QTreeWidgetItem* item);
    void choose();
    int level(const QTreeWidgetItem* item) const;

    QTreeWidget* m_tree;
    QLabel* m_status;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    DomainLister m_domains;
    ComputerLister m_computers;
    QString m_chosen;
};

// Shows the server browser; the chosen computer's name, or empty when cancelled.
QString BrowseServer(QWidget* parent);

} // namespace tarvex
