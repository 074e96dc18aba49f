#include "foundation/ui/grids/NestedRegisterPage.h"

#include "foundation/ui/grids/DataGrid.h"
#include "foundation/ui/grids/RegisterPanel.h"

#include <QSplitter>
#include <QVBoxLayout>

namespace tarvex {

NestedRegisterPage::NestedRegisterPage(RegisterPanel* outer, RegisterPanel* nested, QWidget* parent)
    : QWidget(parent), m_outer(outer), m_nested(nested)
{
    setObjectName(QStringLiteral("Page_") + outer->descriptor().pageName);
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("Splitter_") + outer->descriptor().pageName);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(outer);
    m_splitter->addWidget(nested);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    RecordSet* acc = outer->records();
    connect(acc, &QAbstractItemModel::modelReset, this, [this] { follow(true); });
    connect(acc, &RecordSet::currentRowChanged, this, [this] { follow(false); });
    // A new outer row gets its key when first saved.
    connect(acc, &RecordSet::rowSaved, this, [this] { follow(false); });

    // Adding a nested row saves the outer row being edited first.
    nested->setAppendCheck([this] {
        RecordSet* acc = m_outer->records();
        m_outer->commitEditor();
        if (!acc->post())
            return false;
        follow(false);
        return true;
    });
    connect(nested, &RegisterPanel::ownerMissing, this, [this] { m_outer->grid()->setFocus(); });
    // The nested rows go with their outer row: edits to them are dropped, not saved.
    outer->setBeforeDelete([this] {
        m_nested->commitEditor();
        m_nested->records()->cancel();
    });
}

void NestedRegisterPage::follow(bool force)
{
    RecordSet* acc = m_outer->records();
    RegisterList* cal = m_nested->list();
    if (!acc->isOpen()) {
        cal->close();
        return;
    }
    const QVariant key = acc->state() == RecordSet::State::Insert ? QVariant() : acc->currentKey();
    const bool same = cal->records()->isOpen() && cal->owner().isNull() == key.isNull() && cal->owner() == key;
    if (same && !force)
        return;
    m_nested->commitEditor();
    cal->records()->post(); // a failure has been reported; the rows of the new outer row show anyway
    cal->open(key);
}

void NestedRegisterPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int half = m_splitter->height() / 2;
    m_splitter->setSizes({half, m_splitter->height() - half});
}

} // namespace tarvex
