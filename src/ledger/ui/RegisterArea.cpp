/*
 * Joins one command bar to a set of register panels and forwards each command to the panel behind
 * the current tab. A change of instrument opens only the register on show and closes the other
 * tabs' registers, which are read when their tab is chosen. A change of tab commits the editors,
 * runs the save, rereads the shown list and then refreshes the bar. Resets, insertions and
 * removals in the record sets refresh it too, so the buttons follow the rows.
 */
#include "ledger/ui/RegisterArea.h"

#include "foundation/ui/DataGrid.h"
#include "foundation/ui/TForm_MessageBox.h"
#include "ledger/ui/RegisterPanel.h"

#include <QAction>
#include <QHash>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace tarvex {

// panels holds every register, also one without a tab of its own, while pages holds only the tabs
// the bar can act on. A page from addExtraTab is in neither, so current() returns null for it, and
// that null hides the bar.
struct RegisterArea::Private
{
    RegisterArea* q = nullptr;
    QToolBar* bar = nullptr;
    QAction* add = nullptr;
    QAction* edit = nullptr;
    QAction* remove = nullptr;
    QAction* save = nullptr;
    QAction* exportAction = nullptr;
    QTabWidget* tabs = nullptr;
    QHash<int, RegisterPanel*> panels;     // by RegisterId
    QHash<QWidget*, RegisterPanel*> pages; // a register tab's page -> the register the bar acts on
    AccessoryPage* accessoryPage = nullptr;
    QVariant instrument;
    bool editable = false;
    bool building = true;
    std::function<bool()> postAllHandler;
    std::function<bool()> readyCheck;

    RegisterPanel* panel(RegisterId id) const { return panels.value(int(id)); }
    RegisterPanel* current() const { return pages.value(tabs->currentWidget()); }

    // Needed before edits are checked or saved, so that a value still being typed in a cell is
    // taken into account.
    void commitEditors()
    {
        for (RegisterPanel* p : std::as_const(panels))
            p->commitEditor();
    }

    // The handler replaces postAll instead of running beside it, so a handler that should save the
    // registers has to call postAll itself.
    bool runPostAll() { return postAllHandler ? postAllHandler() : q->postAll(); }

    // Rereads the registers of the tab shown; the others are read when their tab is chosen.
    void openShown()
    {
        RegisterPanel* p = current();
        // A set still in edit after the save is not reread, so the user's input stays in place.
        if (!p || p->records()->isEditing())
            return;
        p->list()->open(instrument);
    }

    void updateBar()
    {
        RegisterPanel* p = current();
        bar->setVisible(editable && p);
        const bool rows = p && !p->records()->isEmpty();
        add->setEnabled(editable && p);
        edit->setEnabled(editable && rows);
        remove->setEnabled(editable && rows);
        save->setEnabled(editable);
        // The bar's export button copies the state of the panel's own export action, so the panel
        // has to update its actions first.
        if (p)
            p->updateActions();
        exportAction->setEnabled(p && p->exportAction()->isEnabled());
    }

    // The new tab is already current when this runs, so the save goes over all registers and not
    // just current(). A refused save does not switch back to the old tab.
    void tabChanged()
    {
        if (building)
            return;
        commitEditors();
        runPostAll();
        openShown();
        updateBar();
    }
};

RegisterArea::RegisterArea(QSqlDatabase db, QWidget* parent) : QWidget(parent), d(new Private)
{
    d->q = this;
    setObjectName(QStringLiteral("Panel_Registers"));

    d->bar = new QToolBar(this);
    d->bar->setObjectName(QStringLiteral("Bar_Register"));
    d->bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    d->bar->setMovable(false);
    d->bar->setFloatable(false);
    const auto action = [this](const char* caption, const char* name) {
        QAction* a = d->bar->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    d->add = action("新增", "BarBt_RegAdd");
    d->edit = action("修改", "BarBt_RegEdit");
    d->remove = action("删除", "BarBt_RegDelete");
    d->save = action("保存", "BarBt_RegSave");
    d->exportAction = action("导出", "BarBt_RegExport");
    d->exportAction->setToolTip(QStringLiteral("导出到Excel文件"));

    d->tabs = new QTabWidget(this);
    d->tabs->setObjectName(QStringLiteral("PageControl_Registers"));
    d->tabs->setDocumentMode(true);

    // All panels exist before the first tab is added, because the accessories page needs two of
    // them at once, whatever order the descriptors come in.
    for (const RegisterDescriptor& desc : RegisterDescriptors()) {
        auto* p = new RegisterPanel(desc, db);
        d->panels.insert(int(desc.id), p);
        connect(p->records(), &QAbstractItemModel::modelReset, this, [this] { d->updateBar(); });
        connect(p->records(), &QAbstractItemModel::rowsInserted, this, [this] { d->updateBar(); });
        connect(p->records(), &QAbstractItemModel::rowsRemoved, this, [this] { d->updateBar(); });
        // The check is looked up at the time of the call, so it can be set after construction;
        // without one, rows may be added. Accessory calibrations follow the accessory list and get
        // no check here.
        if (desc.id != RegisterId::AccessoryCalibration)
            p->setAppendCheck([this] { return !d->readyCheck || d->readyCheck(); });
    }
    for (const RegisterDescriptor& desc : RegisterDescriptors()) {
        if (desc.tabCaption.isEmpty())
            continue;
        RegisterPanel* p = d->panel(desc.id);
        QWidget* page = p;
        // This tab shows two registers on one page. The bar acts on the accessories, since pages
        // maps the page to p.
        if (desc.id == RegisterId::Accessories) {
            d->accessoryPage = new AccessoryPage(p, d->panel(RegisterId::AccessoryCalibration));
            page = d->accessoryPage;
        }
        d->pages.insert(page, p);
        d->tabs->addTab(page, desc.tabCaption);
    }

    connect(d->add, &QAction::triggered, this, [this] {
        if (RegisterPanel* p = d->current())
            p->addRow();
    });
    connect(d->edit, &QAction::triggered, this, [this] {
        if (RegisterPanel* p = d->current())
            p->editRow();
    });
    connect(d->remove, &QAction::triggered, this, [this] {
        if (RegisterPanel* p = d->current())
            p->deleteRow();
    });
    connect(d->exportAction, &QAction::triggered, this, [this] {
        if (RegisterPanel* p = d->current())
            p->exportList();
    });
    connect(d->save, &QAction::triggered, this, [this] {
        d->commitEditors();
        d->runPostAll();
    });
    // Connected after the tabs are in place, since adding the first one already emits
    // currentChanged.
    connect(d->tabs, &QTabWidget::currentChanged, this, [this] { d->tabChanged(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(d->bar);
    layout->addWidget(d->tabs, 1);

    d->building = false;
    setEditable(false);
    setInstrument(QVariant());
}

RegisterArea::~RegisterArea()
{
    delete d;
}

void RegisterArea::setEditable(bool editable)
{
    d->editable = editable;
    for (RegisterPanel* p : std::as_const(d->panels))
        p->setEditable(editable);
    d->updateBar();
}

// Posts nothing itself, so a caller who wants to keep open edits of the previous instrument runs
// postAll first.
void RegisterArea::setInstrument(const QVariant& bianHao)
{
    d->commitEditors();
    d->instrument = bianHao;
    RegisterPanel* shown = d->current();
    for (auto it = d->panels.cbegin(); it != d->panels.cend(); ++it) {
        RegisterPanel* p = it.value();
        if (RegisterId(it.key()) == RegisterId::AccessoryCalibration)
            continue; // follows the accessory list
        if (p == shown)
            p->list()->open(bianHao);
        else
            p->list()->close();
    }
    d->updateBar();
}

// Stops at the first register that refuses. If the third of four edited registers fails, the first
// two are already posted, the fourth is untouched, and the focus moves to the third one's grid.
bool RegisterArea::postAll()
{
    if (!d->editable)
        return true;
    d->commitEditors();
    for (RegisterId id : RegistersInPostOrder()) {
        RegisterPanel* p = d->panel(id);
        RecordSet* rs = p->records();
        if (rs->isOpen() && rs->isEditing() && !rs->post()) {
            p->grid()->setFocus();
            return false;
        }
    }
    return true;
}

// Although const, this commits the cell editors, so a value still being typed can turn the answer
// to true.
bool RegisterArea::hasUnsavedEdits() const
{
    d->commitEditors();
    for (RegisterPanel* p : std::as_const(d->panels))
        if (p->records()->isOpen() && p->records()->isEditing())
            return true;
    return false;
}

// Asks once for each edited register and does not go through the handler. With two edited,
// declining the first and confirming the second posts only the second. A failed post ends the
// round, and later registers are not asked about.
bool RegisterArea::askToSaveOnClose()
{
    d->commitEditors();
    for (RegisterId id : RegistersInCloseOrder()) {
        RegisterPanel* p = d->panel(id);
        RecordSet* rs = p->records();
        if (!rs->isOpen() || !rs->isEditing())
            continue;
        // Declining keeps nothing: the edits go with the window.
        if (ConfirmBox(p->descriptor().closeQuestion) && !rs->post())
            return false;
    }
    return true;
}

// setInstrument, setEditable and postAll do not reach this page, so whoever adds it has to pass
// such changes on.
void RegisterArea::addExtraTab(QWidget* page, const QString& caption)
{
    d->tabs->addTab(page, caption);
    d->updateBar();
}

QTabWidget* RegisterArea::tabs() const
{
    return d->tabs;
}

void RegisterArea::setIdentitySource(std::function<std::pair<QString, QString>()> source)
{
    for (RegisterPanel* p : std::as_const(d->panels))
        p->setIdentitySource(source);
}

// An empty function brings back the area's own postAll.
void RegisterArea::setPostAllHandler(std::function<bool()> handler)
{
    d->postAllHandler = std::move(handler);
}

void RegisterArea::setInstrumentReadyCheck(std::function<bool()> check)
{
    d->readyCheck = std::move(check);
}

} // namespace tarvex
