/*
 * Edits one dictionary table in a grid, with a bar of command buttons and a status line, all set
 * up from a descriptor. The grid, the navigator and the status line share one record set: the
 * buttons act on it through the navigator, and its signals bring back refusals, failed saves and
 * changes of row or state. A click on a bar button first moves a value still in a cell editor into
 * the record set. Deleting and closing choose their checks and questions by the descriptor's kind.
 */
#include "basicdata/ui/TDictionary_Form.h"

#include "foundation/schema/SchemaModel.h"
#include "foundation/ui/dialogs/ChangedElsewherePrompt.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/dialogs/TForm_MessageBox.h"
#include "foundation/ui/dialogs/TForm_SaveQuestion.h"
#include "foundation/ui/dialogs/TForm_ShowMessage.h"
#include "foundation/ui/fields/PendingEdit.h"
#include "foundation/ui/grids/DataGrid.h"
#include "foundation/ui/grids/RecordNavigator.h"
#include "foundation/ui/grids/SchemaTextDelegate.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tarvex {

namespace {

// Matched by position with the button captions, and the first eight also with the navigator
// commands in the constructor. A change of order here has to be made in all three places.
const char* const kCommands[] = {"First", "Prior", "Next", "Last", "Add", "Save", "Cancel", "Delete", "Close"};

} // namespace

TDictionary_Form::TDictionary_Form(const DictionaryDescriptor& descriptor, QWidget* parent)
    : TBase_Form(parent), m_rules(descriptor, MainDatabase()), m_rs(new RecordSet(MainDatabase(), this))
{
    setObjectName(descriptor.windowClass);
    setWindowTitle(descriptor.caption);

    m_rules.configure(*m_rs);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBG_List"));
    auto* cells = new SchemaTextDelegate(descriptor.table, m_grid);
    // Passes a value on while it is being typed, so the record set does not have to wait for the
    // cell editor to close.
    cells->setCommitWhileTyping(true);
    m_grid->setItemDelegate(cells);
    m_navigator = new RecordNavigator(m_rs, this);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel_Bar"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(6, 6, 6, 6);
    barLayout->setSpacing(4);
    const QStringList captions = DictionaryButtonCaptions(descriptor.buttons);
    for (int i = 0; i < captions.size(); ++i) {
        // An empty caption leaves the command out: it gets no entry in m_buttons, and the lookups
        // below return null for it.
        if (captions[i].isEmpty())
            continue;
        const QString command = QString::fromLatin1(kCommands[i]);
        auto* b = new QPushButton(captions[i], bar);
        b->setObjectName(QStringLiteral("BarBt_") + command);
        b->setAutoDefault(false);
        b->setMinimumWidth(72);
        m_buttons.insert(command, b);
        barLayout->addWidget(b);
        // Gaps after Last and Delete set moving, editing and closing apart.
        if (i == 3 || i == 7)
            barLayout->addSpacing(12);
        // Before the command runs, so that a value still in a cell editor counts.
        connect(b, &QPushButton::clicked, this, &TDictionary_Form::commitPendingEdit);
    }
    barLayout->addStretch();

    using C = RecordNavigator::Command;
    // Same order as kCommands without Close, which is not a navigator command and is connected to
    // the window below. These bindings come after the commit connection above because Qt calls
    // slots in the order they were connected.
    const C order[] = {C::First, C::Prior, C::Next, C::Last, C::Add, C::Save, C::Cancel, C::Delete};
    for (int i = 0; i < 8; ++i)
        if (QPushButton* b = m_buttons.value(QString::fromLatin1(kCommands[i])))
            m_navigator->bind(order[i], b);
    // Sends Delete through this window's own checks and question.
    m_navigator->setDeleteHandler([this] { deleteCurrent(); });
    // After the navigator has added the row: typing goes into its first cell.
    if (QPushButton* add = m_buttons.value(QStringLiteral("Add")))
        connect(add, &QPushButton::clicked, this, [this] {
            // An add that did not go through can leave the record set in another state, and then
            // no cell is opened.
            if (m_rs->state() == RecordSet::State::Insert)
                m_grid->editCurrentRow();
        });
    if (QPushButton* close = m_buttons.value(QStringLiteral("Close")))
        connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar"));
    statusBar->setSizeGripEnabled(false);
    m_status = new QLabel(statusBar);
    m_status->setObjectName(QStringLiteral("Lab_Status"));
    statusBar->addWidget(m_status, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_grid, 1);
    layout->addWidget(statusBar);

    // Connected before open(), so that signals sent during opening already reach the window.
    connect(m_rs, &RecordSet::refused, this, &TDictionary_Form::showRefusal);
    connect(m_rs, &RecordSet::saveFailed, this,
            [](const QString& error) { ShowError(QStringLiteral("保存出错！\n") + error); });
    AskToReloadWhenChangedElsewhere(m_rs, this);
    // The status line shows the row number, the row count and the state, so it is refreshed on
    // each signal that can change one of them.
    connect(m_rs, &RecordSet::currentRowChanged, this, &TDictionary_Form::updateStatus);
    connect(m_rs, &RecordSet::stateChanged, this, &TDictionary_Form::updateStatus);
    connect(m_rs, &RecordSet::rowsInserted, this, &TDictionary_Form::updateStatus);
    connect(m_rs, &RecordSet::rowsRemoved, this, &TDictionary_Form::updateStatus);
    connect(m_rs, &RecordSet::modelReset, this, &TDictionary_Form::updateStatus);

    // Opened before the grid gets the record set, so that the column widths below are fitted to
    // loaded rows.
    if (!m_rs->open())
        ShowError(m_rs->lastError());
    m_grid->setRecordSet(m_rs);
    m_grid->fitColumns();
    // Room for long names: the name column is the one users read.
    const int nameColumn = descriptor.codeColumn.isEmpty() ? 0 : 1;
    // These are minimum widths and a wider fitted column keeps its size: a name column fitted to
    // 150 becomes 220, one fitted to 300 stays. With a code column, column 0 gets at least 100,
    // the name in column 1 at least 220, and the columns from 2 on at least 120.
    m_grid->setColumnWidth(nameColumn, std::max(m_grid->columnWidth(nameColumn), 220));
    if (!descriptor.codeColumn.isEmpty())
        m_grid->setColumnWidth(0, std::max(m_grid->columnWidth(0), 100));
    for (int c = nameColumn + 1; c < m_rs->columnCount(); ++c)
        m_grid->setColumnWidth(c, std::max(m_grid->columnWidth(c), 120));
    m_navigator->updateStates();
    updateStatus();
    resize(900, 560);
}

void TDictionary_Form::commitPendingEdit()
{
    CommitPendingEdit(m_grid);
}

// Chooses the message box by the refusal and the dictionary's kind, then puts the focus on the
// refused field so the user can correct it there.
void TDictionary_Form::showRefusal(const Refusal& refusal)
{
    if (refusal.kind == Refusal::Kind::Warning)
        ShowError(refusal.message); // the database failed while checking
    else if (descriptor().kind == DictionaryKind::Contact)
        ShowInfo(refusal.message);
    else
        MessageDialog(1, refusal.message);
    m_grid->focusField(refusal.field);
}

// A Validating dictionary checks for references before it asks, so the user is not asked about an
// entry that cannot be deleted. Other kinds go straight to the question. An empty list does
// nothing.
void TDictionary_Form::deleteCurrent()
{
    if (m_rs->isEmpty())
        return;
    const DictionaryDescriptor& d = descriptor();
    if (d.kind == DictionaryKind::Validating) {
        QString error;
        if (m_rules.isCurrentReferenced(*m_rs, &error)) {
            MessageDialog(1, d.messages.referenced);
            return;
        }
        // The check also returns false when it could not be carried out. Without this test a
        // database failure would pass for an entry that nothing refers to.
        if (!error.isEmpty()) {
            ShowError(error);
            return;
        }
        if (!ConfirmBox(d.messages.deleteQuestion))
            return;
    } else if (!AskYesNo(d.messages.deleteQuestion)) {
        return;
    }
    QString error;
    if (!m_rules.deleteCurrent(*m_rs, &error))
        ShowError(QStringLiteral("删除出错！\n") + error);
}

bool TDictionary_Form::canClose()
{
    // First, because a value still in a cell editor may be the one change there is, and isEditing
    // below has to see it.
    commitPendingEdit();
    if (!m_rs->isEditing())
        return true;
    const QString& question = descriptor().messages.closeQuestion;
    const SaveAnswer answer =
        descriptor().kind == DictionaryKind::Validating ? ConfirmSaveBox(question) : AskSaveChanges(question);
    switch (answer) {
    case SaveAnswer::Save:
        return m_rs->post(); // a refused save keeps the window open
    case SaveAnswer::Discard:
        // Drops the edit before closing, so the record set is not left with an unfinished row.
        m_rs->cancel();
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

QString TDictionary_Form::statusText() const
{
    QString state;
    switch (m_rs->state()) {
    case RecordSet::State::Browse:
        state = QStringLiteral("浏览");
        break;
    case RecordSet::State::Edit:
        state = QStringLiteral("修改");
        break;
    case RecordSet::State::Insert:
        state = QStringLiteral("新增");
        break;
    }
    const int row = m_rs->currentRow();
    // Rows count from 0 but are shown from 1: row 2 of 10 while browsing gives "记录：3 / 10
    // 状态：浏览". No current row shows as 0.
    return QStringLiteral("记录：%1 / %2    状态：%3").arg(row >= 0 ? row + 1 : 0).arg(m_rs->count()).arg(state);
}

void TDictionary_Form::updateStatus()
{
    m_status->setText(QStringLiteral("  ") + statusText());
}

} // namespace tarvex
