/*
 * Shows the registers of one master record as tabs, with a shared command bar acting on the
 * register of the current tab. setMaster() stores the key and opens only the list on screen; a
 * change of tab commits the cell editors, posts pending rows and then opens the new tab's list.
 * Saving, the check for unsaved edits and the close questions use an EditSession built from
 * editParts() for each call, so no session is kept in between. Values in cell editors must reach
 * their rows before those are judged, so a tab change, the save command, setMaster() and
 * cancelEdits() commit first.
 */
#include "foundation/ui/grids/RegisterArea.h"

#include "foundation/records/RegisterSet.h"
#include "foundation/ui/dialogs/TForm_SaveQuestion.h"
#include "foundation/ui/grids/DataGrid.h"
#include "foundation/ui/grids/NestedRegisterPage.h"
#include "foundation/ui/grids/RegisterPanel.h"
#include "foundation/ui/windows/CommandHost.h"

#include <QAction>
#include <QHash>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace tarvex {

namespace {

// Compares master keys that may differ in type. Invalid and null both mean no key and match only
// each other. If both convert to integers the numbers decide, so 12 matches "12"; otherwise the
// texts must be equal, so "A1" and "a1" differ.
bool sameKey(const QVariant& a, const QVariant& b)
{
    const bool aNone = !a.isValid() || a.isNull();
    const bool bNone = !b.isValid() || b.isNull();
    if (aNone || bNone)
        return aNone == bNone;
    bool aNumber = false;
    bool bNumber = false;
    const qlonglong an = a.toLongLong(&aNumber);
    const qlonglong bn = b.toLongLong(&bNumber);
    return aNumber && bNumber ? an == bn : a.toString() == b.toString();
}

} // namespace

struct RegisterArea::Private
{
    RegisterArea* q = nullptr;
    const RegisterSet* set = nullptr;
    QToolBar* bar = nullptr;
    QAction* add = nullptr;
    QAction* edit = nullptr;
    QAction* remove = nullptr;
    QAction* save = nullptr;
    QAction* exportAction = nullptr;
    QTabWidget* tabs = nullptr;
    QHash<int, RegisterPanel*> panels;     // by register id
    QHash<QWidget*, RegisterPanel*> pages; // a register tab's page -> the register the bar acts on
    QVariant master;
    bool shown = false; // setMaster() has run
    bool editable = false;
    bool building = true;
    std::function<bool()> postAllHandler;
    std::function<bool()> readyCheck;

    RegisterPanel* panel(int id) const { return panels.value(id); }

    // The register, or a register nested under it, has a row being added or edited.
    bool holdsEdit(const RegisterPanel* p) const
    {
        if (p->records()->isOpen() && p->records()->isEditing())
            return true;
        // An edit in a nested row counts for the outer register too, since reopening the outer
        // list would reload the nested one as well.
        for (const RegisterDescriptor* nested : set->nestedUnder(p->descriptor().id))
            if (holdsEdit(panel(nested->id)))
                return true;
        return false;
    }

    // Null while an extra tab is shown, because only register tabs are in the map. For a tab with
    // a nested register this is the outer one, so the bar's commands go to the outer list.
    RegisterPanel* current() const { return pages.value(tabs->currentWidget()); }

    bool commitEditors() const
    {
        bool all = true;
        // The call stands left of && on purpose: the other way round, one failure would leave the
        // remaining editors uncommitted.
        for (RegisterPanel* p : std::as_const(panels))
            all = p->commitEditor() && all;
        return all;
    }

    // A handler takes over the whole save. postAll() does not call the handler, so a handler can
    // use postAll() without looping.
    bool runPostAll() { return postAllHandler ? postAllHandler() : q->postAll(); }

    // Rereads the registers of the tab shown; the others are read when their tab is chosen.
    void openShown()
    {
        RegisterPanel* p = current();
        // A row still being edited, for example after a refused save, keeps its list as it is.
        if (!p || p->records()->isEditing())
            return;
        p->list()->open(master);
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
        if (p)
            p->updateActions();
        // Must follow updateActions(), because the bar copies the enabled state of the panel's own
        // export action.
        exportAction->setEnabled(p && p->exportAction()->isEnabled());
    }

    EditSession session() const;

    void tabChanged()
    {
        if (building)
            return;
        // The new tab is already current when the signal arrives, so commit and save go over all
        // registers instead of the current one. The result of the save does not hold back the
        // change of tab.
        commitEditors();
        runPostAll();
        openShown();
        updateBar();
    }
};

RegisterArea::RegisterArea(const RegisterSet& set, QSqlDatabase db, QWidget* parent) : QWidget(parent), d(new Private)
{
    d->q = this;
    // Only the address is kept, so the set must outlive this widget.
    d->set = &set;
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

    // All panels are created before the first page, because a page with a nested register needs
    // both of its panels.
    for (const RegisterDescriptor& desc : set.registers) {
        auto* p = new RegisterPanel(desc, db);
        d->panels.insert(desc.id, p);
        connect(p->records(), &QAbstractItemModel::modelReset, this, [this] { d->updateBar(); });
        connect(p->records(), &QAbstractItemModel::rowsInserted, this, [this] { d->updateBar(); });
        connect(p->records(), &QAbstractItemModel::rowsRemoved, this, [this] { d->updateBar(); });
        // Only registers directly under the master ask the ready check; a nested one gets its own
        // check from NestedRegisterPage. The check is looked up when a row is added, so it may be
        // set after construction, and without one adding is allowed.
        if (desc.parentId < 0)
            p->setAppendCheck([this] { return !d->readyCheck || d->readyCheck(); });
    }
    for (const RegisterDescriptor& desc : set.registers) {
        if (desc.tabCaption.isEmpty())
            continue;
        RegisterPanel* p = d->panel(desc.id);
        QWidget* page = p;
        // One nested register shares its parent's tab.
        if (const QList<const RegisterDescriptor*> nested = set.nestedUnder(desc.id); !nested.isEmpty())
            page = new NestedRegisterPage(p, d->panel(nested.first()->id));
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
        // Read after the commit, so that a value just typed can count, and before the save, which
        // ends the edits. With nothing pending, no success is reported.
        const bool pending = hasUnsavedEdits();
        if (d->runPostAll() && pending)
            CommandHost::reportSaved(this);
    });
    connect(d->tabs, &QTabWidget::currentChanged, this, [this] { d->tabChanged(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(d->bar);
    layout->addWidget(d->tabs, 1);

    d->building = false;
    // The area starts read-only and without a master until its owner sets both.
    setEditable(false);
    setMaster(QVariant());
}

RegisterArea::~RegisterArea()
{
    delete d;
}

bool RegisterArea::isEditable() const
{
    return d->editable;
}

void RegisterArea::setEditable(bool editable)
{
    d->editable = editable;
    for (RegisterPanel* p : std::as_const(d->panels))
        p->setEditable(editable);
    d->updateBar();
}

const RegisterSet& RegisterArea::registerSet() const
{
    return *d->set;
}

RegisterPanel* RegisterArea::panel(int registerId) const
{
    return d->panel(registerId);
}

void RegisterArea::setActions(const RegisterActions& actions)
{
    for (RegisterPanel* p : std::as_const(d->panels))
        p->setActions(actions);
}

void RegisterArea::setMaster(const QVariant& key)
{
    // Hands typed values to their rows before holdsEdit() looks at them below.
    d->commitEditors();
    // The comparison needs the old key, so it comes before the assignment. The shown flag keeps a
    // null key in the very first call from passing as unchanged.
    const bool sameMaster = d->shown && sameKey(d->master, key);
    d->master = key;
    d->shown = true;
    RegisterPanel* shown = d->current();
    for (RegisterPanel* p : std::as_const(d->panels)) {
        if (p->descriptor().parentId >= 0)
            continue; // follows its parent's list
        // The master was saved or its edits cancelled: a register row being
        // added or edited stays, to be saved or asked about with the register.
        if (sameMaster && d->holdsEdit(p))
            continue;
        // Hidden lists are closed so that they do not keep the previous master's rows; openShown()
        // reads them with the stored key later.
        if (p == shown)
            p->list()->open(key);
        else
            p->list()->close();
    }
    d->updateBar();
}

QList<EditSession::Part> RegisterArea::editParts() const
{
    QList<EditSession::Part> parts;
    for (const RegisterDescriptor* desc : d->set->inPostOrder()) {
        RegisterPanel* p = d->panel(desc->id);
        RecordSet* rs = p->records();
        EditSession::Part part;
        // Asked at the time of the call, so a part reflects the row's current state. The parts
        // hold plain pointers to the panel and its records and must not outlive the area.
        part.pending = [rs] { return rs->isOpen() && rs->isEditing(); };
        part.save = [p, rs] {
            if (rs->post())
                return true;
            // A refused save puts the focus on the grid that holds the row to correct.
            p->grid()->setFocus();
            return false;
        };
        part.closeQuestion = desc->closeQuestion;
        part.closeOrder = desc->closeOrder;
        parts << part;
    }
    return parts;
}

EditSession RegisterArea::Private::session() const
{
    EditSession s;
    s.setDetails(q->editParts());
    // The hook captures this object, so a session must not outlive the area; the callers here use
    // it only as a temporary.
    s.setBeforeSave([this] { return commitEditors(); });
    return s;
}

bool RegisterArea::postAll()
{
    // A read-only area counts as saved, so a caller waiting for true can go on.
    if (!d->editable)
        return true;
    return d->session().postAll();
}

bool RegisterArea::hasUnsavedEdits() const
{
    return d->session().hasUnsavedEdits();
}

bool RegisterArea::askToSaveOnClose()
{
    return d->session().askToSaveOnClose([](const QString& question) { return ConfirmSaveBox(question); });
}

void RegisterArea::cancelEdits()
{
    // Takes the values out of the cell editors first, so that none reaches a row after its cancel.
    d->commitEditors();
    // Nested rows first: cancelling an outer row moves the nested list.
    const QList<const RegisterDescriptor*> order = d->set->inPostOrder();
    // The order matters because NestedRegisterPage::follow() posts the nested row when the outer
    // one moves, which would save the very edits to be dropped here.
    for (auto it = order.crbegin(); it != order.crend(); ++it)
        d->panel((*it)->id)->records()->cancel();
    d->updateBar();
}

bool RegisterArea::commitEditors()
{
    return d->commitEditors();
}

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

void RegisterArea::setPostAllHandler(std::function<bool()> handler)
{
    d->postAllHandler = std::move(handler);
}

void RegisterArea::setMasterReadyCheck(std::function<bool()> check)
{
    d->readyCheck = std::move(check);
}

} // namespace tarvex
