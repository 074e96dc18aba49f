/*
 * Runs a two-level editor: registrations on top, and below them the lines of the current one. The
 * constructor sets up both record sets from the window's descriptor, builds the pages, connects
 * the signals and only then opens the data. From there registrationChanged() follows the current
 * registration and reopens the lines when its key changes, and updateCommandStates() switches the
 * commands to match. Saving goes through saveRegistration() and saveLine(), which the edit session
 * also calls before moving or closing. Lines need a stored registration, so adding them first
 * passes through registrationReady().
 */
#include "movements/ui/MovementRegisterForm.h"

#include "access/Session.h"
#include "foundation/base/Log.h"
#include "foundation/ui/dialogs/ChangedElsewherePrompt.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/dialogs/TForm_MessageBox.h"
#include "foundation/ui/dialogs/TForm_SaveQuestion.h"
#include "foundation/ui/dialogs/TForm_ShowMessage.h"
#include "foundation/ui/fields/FieldBinder.h"
#include "foundation/ui/fields/NameDropDown.h"
#include "foundation/ui/fields/NullableDateEdit.h"
#include "foundation/ui/fields/PendingEdit.h"
#include "foundation/ui/grids/DataGrid.h"
#include "foundation/ui/grids/RegisterCellDelegate.h"
#include "foundation/ui/windows/CommandHost.h"
#include "foundation/ui/windows/CommandToolBar.h"
#include "movements/MovementReport.h"
#include "movements/MovementRules.h"
#include "movements/ui/MovementLineDelegate.h"
#include "movements/ui/TAdd_ChuRuKuJiLu_Form.h"
#include "movements/ui/TChoose_YiQiSheBei_CheckBox_Form.h"
#include "movements/ui/TChoose_YiQiSheBei_Form.h"
#include "movements/ui/TModify_ChuRuKuJiLu_Form.h"
#include "reports/ui/ReportPreview.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace tarvex {

namespace {

// A missing value must be told apart from 0, because toInt() turns null into 0 and 0 is a real
// line state.
bool isNone(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// Two missing keys count as the same, a missing and a present one as different. Present keys are
// compared as numbers, so the type they were read with does not matter.
bool sameKey(const QVariant& a, const QVariant& b)
{
    if (isNone(a) || isNone(b))
        return isNone(a) == isNone(b);
    return a.toLongLong() == b.toLongLong();
}

bool loggedIn()
{
    return CurrentSession().LoggedIn;
}

// The characters a registration's text column holds.
int maxLengthOf(const QString& field)
{
    // Both the boxes on the details and the cells of the list take their limit from here, so that
    // a field accepts the same length in either place, such as 100 for DengJiNum and 50 for
    // ZeRenRen.
    if (field == QLatin1String("DengJiNum") || field == QLatin1String("ProjectNum"))
        return 100;
    if (field == QLatin1String("JieYongBuMen"))
        return 200;
    if (field == QLatin1String("ProjectName"))
        return 255;
    return 50;
}

} // namespace

// The order of the steps matters. The registration columns must be filled before the list's
// delegate takes them, and the tool bar and the line grid must exist before updateCommandStates()
// first runs. The descriptor must name at least one line register, since the first one is used.
MovementRegisterForm::MovementRegisterForm(const MovementWindowDescriptor& window, QWidget* parent, QSqlDatabase db)
    : TBase_Form(parent), m_window(window), m_db(db), m_store(db), m_regs(new RecordSet(db, this)),
      m_lines(new RegisterList(window.lines->registers.front(), db, this))
{
    setObjectName(window.className);
    setWindowTitle(window.title);
    setMinimumSize(760, 480);
    configureRegistrations();
    configureLines();
    buildToolBar();

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl_Main"));
    m_listPage = new QWidget(m_pages);
    m_listPage->setObjectName(QStringLiteral("Page_List"));
    m_regGrid = new DataGrid(m_listPage);
    m_regGrid->setObjectName(QStringLiteral("DBG_ChuRuKuDengJi"));
    m_regGrid->setRecordSet(m_regs);
    if (m_window.registrationListEditable)
        m_regGrid->setItemDelegate(new RegisterCellDelegate(m_regColumns, m_regs, m_regGrid));
    else
        m_regGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // In an editable list a double click belongs to the cell editor, so only the read-only list
    // uses it to go to the details.
    connect(m_regGrid, &QAbstractItemView::doubleClicked, this, [this] {
        if (!m_window.registrationListEditable)
            m_pages->setCurrentWidget(m_detailPage);
    });
    auto* listLayout = new QVBoxLayout(m_listPage);
    listLayout->setContentsMargins(2, 2, 2, 2);
    listLayout->addWidget(m_regGrid);
    m_detailPage = buildDetailPage();
    m_pages->addTab(m_listPage, QStringLiteral("列表信息"));
    m_pages->addTab(m_detailPage, QStringLiteral("详细信息"));
    // Chosen before currentChanged is connected, so that the handler below does not run during
    // construction.
    m_pages->setCurrentWidget(m_detailPage);
    // Leaving the lines saves the one being edited; a refused save stays there.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] {
        // Going back to the details raises this signal again, but then the first condition is
        // false and the handler does nothing more.
        if (m_pages->currentWidget() != m_detailPage && lines()->isEditing() && !saveLine())
            m_pages->setCurrentWidget(m_detailPage);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_pages, 1);

    buildSession();
    // Row, state and reset are all needed: moving changes the row, saving or cancelling a new
    // registration changes the state, and reopening replaces the rows.
    connect(m_regs, &RecordSet::currentRowChanged, this, &MovementRegisterForm::registrationChanged);
    connect(m_regs, &RecordSet::stateChanged, this, &MovementRegisterForm::registrationChanged);
    connect(m_regs, &QAbstractItemModel::modelReset, this, &MovementRegisterForm::registrationChanged);
    RecordSet* rs = lines();
    connect(rs, &QAbstractItemModel::modelReset, this, &MovementRegisterForm::updateCommandStates);
    connect(rs, &QAbstractItemModel::rowsRemoved, this, &MovementRegisterForm::updateCommandStates);
    connect(rs, &QAbstractItemModel::rowsInserted, this, &MovementRegisterForm::updateCommandStates);
    connect(rs, &RecordSet::currentRowChanged, this, &MovementRegisterForm::updateCommandStates);
    connect(rs, &RecordSet::stateChanged, this, &MovementRegisterForm::updateCommandStates);

    // Opened after the signals are connected, so that what is shown follows the data from the
    // start.
    if (!m_regs->open())
        ShowError(m_regs->lastError());
    m_regs->last();
    // Called directly as well, so that lines and commands get their first state even when the
    // table is empty and no row becomes current.
    registrationChanged();
    m_regGrid->fitColumns(220);
    m_lineGrid->fitColumns(200);
    // The name takes the room, never less than it needs; the marks stay narrow.
    const QList<GridColumn>& columns = lines()->columns();
    // These widths are set over the general fitting above, so this loop has to come after it.
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].field == QLatin1String("YQ_SheBeiMingCheng"))
            m_lineGrid->setStretchColumn(c);
        else if (columns[c].field.startsWith(QLatin1String("Cal_")))
            m_lineGrid->setColumnWidth(c, 48);
    }
}

void MovementRegisterForm::configureRegistrations()
{
    ConfigureRegistrations(*m_regs, m_window);
    // Refusals by the checks and failures of the database arrive separately: a refusal leads the
    // user to the field, a failure only shows the error text.
    connect(m_regs, &RecordSet::refused, this, &MovementRegisterForm::showRegistrationRefusal);
    connect(m_regs, &RecordSet::saveFailed, this,
            [](const QString& error) { ShowError(QStringLiteral("保存出错！\n") + error); });
    AskToReloadWhenChangedElsewhere(m_regs, this);

    // Restates the descriptor's columns in the form the cell delegate takes, adding the length
    // limit the descriptor does not carry.
    m_regColumns.table = QStringLiteral("D_ChuRuKuDengJi");
    for (const GridColumn& c : m_window.registrationColumns) {
        RegisterColumn column;
        column.field = c.field;
        column.caption = c.caption;
        column.kind = c.kind;
        // Only text has a length limit: DengJiNum gets 100, the date DengJiRiQi gets 0.
        column.maxLength = c.kind == GridColumn::Kind::Text ? maxLengthOf(c.field) : 0;
        m_regColumns.columns << column;
    }
}

// Gives the lines their check, the values filled in on writing and the state derived from the two
// dates while typing. The state is handled twice on purpose: deriveLineState() keeps the grid
// current, and the step before the write makes the stored value agree with the dates.
void MovementRegisterForm::configureLines()
{
    RecordSet* rs = lines();
    rs->setValidator([this](RecordSet& r) { return checkLine(r); });
    rs->setBeforeWrite([this](RecordSet& r) {
        // The owner comes from the opened line list and not from the registration grid, so a line
        // saved while another registration is already current still goes to the one it was entered
        // under.
        if (r.state() == RecordSet::State::Insert) {
            r.setValue(QStringLiteral("ChuRuKuDengJiID"), m_lines->owner());
            r.setValue(QStringLiteral("InputPeople"), CurrentSession().CurrentAccount);
            r.setValue(QStringLiteral("InputDate"), QDateTime::currentDateTime());
        }
        const int state = LineState(r.value(QStringLiteral("LingYongRiQi")), r.value(QStringLiteral("GuiHuanRiQi")));
        // The test for a missing value is needed because null reads as 0: without it a new line in
        // state 0 would be taken as already set and stored without a state.
        if (isNone(r.value(QStringLiteral("YiQiZhuangTai"))) ||
            r.value(QStringLiteral("YiQiZhuangTai")).toInt() != state)
            r.setValue(QStringLiteral("YiQiZhuangTai"), state);
    });
    // Setting the state inside deriveLineState() changes data too and comes back here; its
    // m_deriving flag ends that round.
    connect(rs, &QAbstractItemModel::dataChanged, this, &MovementRegisterForm::deriveLineState);
    connect(rs, &RecordSet::refused, this, &MovementRegisterForm::showLineRefusal);
    connect(rs, &RecordSet::saveFailed, this,
            [](const QString& error) { ShowError(QStringLiteral("保存出错！\n") + error); });
    AskToReloadWhenChangedElsewhere(rs, this);
}

void MovementRegisterForm::buildToolBar()
{
    // The names are the keys under which updateCommandStates() finds the actions in m_commands. It
    // uses BarBt_Delete and BarBt_Print without testing for null, so renaming them here means
    // renaming them there.
    m_toolBar = BuildCommandToolBar(
        this,
        {
            {"BarBt_Add", "增 加", QStyle::SP_FileIcon, [this] { addRegistration(); }, false},
            {"BarBt_Save", "保 存", QStyle::SP_DialogSaveButton, [this] { saveCommand(); }, false},
            {"BarBt_Cancel", "取 消", QStyle::SP_DialogCancelButton, [this] { cancelRegistration(); }, false},
            {"BarBt_Delete", "删 除", QStyle::SP_TrashIcon, [this] { deleteRegistration(); }, true},
            {"BarBt_Print", "打 印", QStyle::SP_FileDialogDetailedView, [this] { printRegistration(); }, true},
            {"BarBt_First", "首 条", QStyle::SP_MediaSkipBackward, [this] { navigate(Move::First); }, false},
            {"BarBt_Prior", "上 条", QStyle::SP_MediaSeekBackward, [this] { navigate(Move::Prior); }, false},
            {"BarBt_Next", "下 条", QStyle::SP_MediaSeekForward, [this] { navigate(Move::Next); }, false},
            {"BarBt_Last", "末 条", QStyle::SP_MediaSkipForward, [this] { navigate(Move::Last); }, true},
            {"BarBt_Exit", "退 出", QStyle::SP_DialogCloseButton, [this] { close(); }, false},
        },
        m_commands);
}

// Lays out the boxes three to a row in the order of the descriptor, each bound to its registration
// field, with the memo across the full width below and the lines underneath. The binder must exist
// before the loop, since each box is bound as it is created.
QWidget* MovementRegisterForm::buildDetailPage()
{
    auto* page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("Page_Detail"));
    m_binder = new FieldBinder(m_regs, this);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(6);
    int slot = 0;
    QWidget* memo = nullptr;
    QString memoLabel;
    for (const RegistrationField& f : m_window.fields) {
        QWidget* w = nullptr;
        switch (f.kind) {
        case RegistrationField::Kind::Text: {
            auto* e = new QLineEdit(page);
            e->setObjectName(QStringLiteral("DBEdit_") + f.field);
            e->setMaxLength(maxLengthOf(f.field));
            w = e;
            break;
        }
        case RegistrationField::Kind::Date:
            w = new NullableDateEdit(page);
            w->setObjectName(QStringLiteral("DBDate_") + f.field);
            break;
        case RegistrationField::Kind::Department: {
            auto* c = new QComboBox(page);
            c->setObjectName(QStringLiteral("DBCombo_") + f.field);
            // A department missing from the drop-down may be typed in; NoInsert keeps such text
            // from being added to the list.
            c->setEditable(true);
            c->setInsertPolicy(QComboBox::NoInsert);
            c->lineEdit()->setMaxLength(maxLengthOf(f.field));
            NameDropDown::attach(c, m_db, QStringLiteral("J_ShiYongBuMen"), QStringLiteral("BuMenMingCheng"));
            w = c;
            break;
        }
        case RegistrationField::Kind::Memo: {
            auto* m = new QPlainTextEdit(page);
            m->setObjectName(QStringLiteral("DBMemo_") + f.field);
            // Tab moves on to the next box, as in the single-line fields, and does not put a tab
            // character into the text.
            m->setTabChangesFocus(true);
            m->setFixedHeight(48);
            memo = m;
            memoLabel = f.label;
            m_binder->bind(m, f.field);
            // Continues the loop, not the switch: the memo takes no slot and is placed once the
            // number of rows is known. Only one memo is remembered, so a descriptor should have no
            // more than one.
            continue;
        }
        }
        m_binder->bind(w, f.field);
        auto* label = new QLabel(f.label, page);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Each slot takes two grid columns, label and box. Slot 4 lands in row 1 with its label in
        // column 2 and its box in column 3.
        const int row = slot / 3;
        const int col = (slot % 3) * 2;
        fields->addWidget(label, row, col);
        fields->addWidget(w, row, col + 1);
        ++slot;
    }
    // Rounds up to the first free row: the seven boxes of the stock window fill rows 0 to 2 and
    // give (7 + 2) / 3 = 3, the five of the borrowing window give 7 / 3 = 2.
    const int memoRow = (slot + 2) / 3;
    if (memo) {
        auto* label = new QLabel(memoLabel, page);
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        fields->addWidget(label, memoRow, 0);
        fields->addWidget(memo, memoRow, 1, 1, 5);
    }
    // Only the box columns 1, 3 and 5 grow with the window; the labels keep their width.
    for (int c = 1; c < 6; c += 2)
        fields->setColumnStretch(c, 1);

    auto* group = new QGroupBox(QStringLiteral("出入库记录"), page);
    buildLineCommands(group);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 4);
    layout->setSpacing(8);
    layout->addLayout(fields);
    layout->addWidget(group, 1);
    return page;
}

// Offers the same line commands as buttons and as a context menu. Both are stored under their
// object names, which updateCommandStates() uses to enable them, so each name must match there.
void MovementRegisterForm::buildLineCommands(QWidget* group)
{
    const RegisterDescriptor& d = m_lines->descriptor();
    m_lineGrid = new DataGrid(group);
    m_lineGrid->setObjectName(d.gridName);
    m_lineGrid->setRecordSet(lines());
    m_lineGrid->setItemDelegate(new MovementLineDelegate(d, lines(), m_lineGrid));
    connect(m_lineGrid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { lineDoubleClicked(index.column()); });

    const auto button = [&](const char* caption, const char* name, std::function<void()> run) {
        auto* b = MakeCommandButton(group, QString::fromUtf8(caption), name);
        connect(b, &QPushButton::clicked, this, std::move(run));
        m_lineButtons.insert(b->objectName(), b);
        return b;
    };
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button("新增", "Bt_AddLine", [this] { addLines(); }));
    buttons->addWidget(button("修改", "Bt_ModifyLine", [this] { modifyLine(); }));
    buttons->addWidget(button("删除", "Bt_DeleteLine", [this] { deleteLine(); }));
    buttons->addWidget(button("撤销", "Bt_RevertLine", [this] { revertLine(); }));

    m_lineMenu = new QMenu(this);
    m_lineMenu->setObjectName(QStringLiteral("PopupMenu_Lines"));
    const auto item = [&](const char* caption, const char* name, std::function<void()> run) {
        QAction* a = m_lineMenu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, std::move(run));
        m_commands.insert(a->objectName(), a);
    };
    item("新增出入库记录", "N_AddLine", [this] { addLines(); });
    // Without this entry the lookup of N_ModifyLine gives null, which is why updateCommandStates()
    // tests that action before using it.
    if (m_window.modifyInMenu)
        item("修改出入库记录", "N_ModifyLine", [this] { modifyLine(); });
    item("删除出入库记录", "N_DeleteLine", [this] { deleteLine(); });
    item("撤销出入库记录修改", "N_RevertLine", [this] { revertLine(); });
    m_lineGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_lineGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Brings the entries up to date for the moment of opening, whatever signals came before.
        updateCommandStates();
        m_lineMenu->popup(m_lineGrid->viewport()->mapToGlobal(pos));
    });

    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(m_lineGrid, 1);
    layout->addLayout(buttons);
}

// Describes the two levels to the edit session: the registration as master, the line as its
// detail. Each part says whether it has unsaved edits, how to save them and what to ask on
// closing. Both save functions return true when nothing is pending, so they can be called at any
// time.
void MovementRegisterForm::buildSession()
{
    EditSession::Part registration;
    registration.pending = [this] { return m_regs->isEditing(); };
    registration.save = [this] { return saveRegistration(); };
    registration.closeQuestion = MovementText::CloseQuestion;
    m_session.setMaster(registration);
    EditSession::Part line;
    line.pending = [this] { return lines()->isEditing(); };
    line.save = [this] { return saveLine(); };
    line.closeQuestion = MovementText::LineCloseQuestion;
    m_session.setDetails({line});
    // Text still in an open cell editor has not reached the record set, so it is committed before
    // the session saves.
    m_session.setBeforeSave([this] { return commitEditors(); });
    // A refused line should stop the move. Once the registration has changed,
    // registrationChanged() replaces the lines even if the save fails.
    m_session.setBeforeMove([this] { return saveLine(); });
}

// Gives null for a field without a box; showRegistrationRefusal() relies on that to choose the
// page.
QWidget* MovementRegisterForm::fieldWidget(const QString& field) const
{
    return m_binder->widgetFor(field);
}

bool MovementRegisterForm::commitEditors()
{
    // The first result is kept in a variable so that the second grid is committed even when the
    // first one fails; a plain && of both calls would skip it.
    const bool registration = CommitPendingEdit(m_regGrid);
    return CommitPendingEdit(m_lineGrid) && registration;
}

// Keeps the lines in step with the current registration. It runs on row, state and reset signals
// and is also called directly, so it must be harmless when repeated: with an unchanged key only
// the commands are updated.
void MovementRegisterForm::registrationChanged()
{
    if (m_regs->state() == RecordSet::State::Edit)
        return; // the lines stay while the registration is typed into
    // A registration being inserted has no stored key, so it counts as none and the lines of the
    // previous one disappear from view.
    const QVariant key =
        m_regs->currentRow() >= 0 && m_regs->state() == RecordSet::State::Browse ? m_regs->currentKey() : QVariant();
    if (!m_linesShown || !sameKey(key, m_shownRegistration)) {
        // Must happen before the key and the lines are replaced, because the pending line still
        // belongs to the registration shown until now.
        if (lines()->isEditing())
            saveLine(); // a refusal has been shown; the lines of another registration follow
        m_shownRegistration = key;
        m_linesShown = true;
        if (!m_lines->open(key))
            ShowError(lines()->lastError());
    }
    updateCommandStates();
}

// Reads the lines of the shown registration again and returns to the given one. With no id, as
// when none of the picked instruments could be written, the current line is left as opening set
// it.
void MovementRegisterForm::reloadLines(const QVariant& lineId)
{
    if (!m_lines->open(m_shownRegistration))
        ShowError(lines()->lastError());
    if (!isNone(lineId))
        lines()->locate(QStringLiteral("ChuRuKuJiLuID"), lineId);
    updateCommandStates();
}

void MovementRegisterForm::updateCommandStates()
{
    // The buttons are created together with the line grid, so before that there is nothing to
    // switch.
    if (!m_lineGrid)
        return;
    const bool shown = m_regs->currentRow() >= 0;
    // A new registration is shown but not saved; it is not yet a place lines can be stored under.
    const bool saved = shown && m_regs->state() != RecordSet::State::Insert && !isNone(m_regs->currentKey());
    RecordSet* rs = lines();
    const bool hasLines = !rs->isEmpty();
    const bool lineSaved =
        rs->currentRow() >= 0 && rs->state() != RecordSet::State::Insert && !isNone(rs->currentKey());
    // With the picker a new registration is enough, since addLines() has it saved by
    // registrationReady() first. The line dialog is offered only once the registration is stored.
    const bool canAdd = m_window.addThroughPicker ? shown : saved;
    m_lineButtons.value(QStringLiteral("Bt_AddLine"))->setEnabled(canAdd);
    m_lineButtons.value(QStringLiteral("Bt_ModifyLine"))->setEnabled(lineSaved);
    m_lineButtons.value(QStringLiteral("Bt_DeleteLine"))->setEnabled(hasLines);
    m_commands.value(QStringLiteral("N_AddLine"))->setEnabled(canAdd);
    if (QAction* modify = m_commands.value(QStringLiteral("N_ModifyLine")))
        modify->setEnabled(hasLines);
    m_commands.value(QStringLiteral("N_DeleteLine"))->setEnabled(hasLines);
    const bool lineEdited = rs->isOpen() && rs->isEditing();
    m_lineButtons.value(QStringLiteral("Bt_RevertLine"))->setEnabled(lineEdited);
    m_commands.value(QStringLiteral("N_RevertLine"))->setEnabled(lineEdited);
    m_commands.value(QStringLiteral("BarBt_Delete"))->setEnabled(shown);
    m_commands.value(QStringLiteral("BarBt_Print"))->setEnabled(shown);
}

// Validates a line before it is written. The basic rules on instrument and dates come first; the
// database is asked only when the line ends in state 0, which means the instrument is out, and was
// not already out with the same instrument.
std::optional<Refusal> MovementRegisterForm::checkLine(RecordSet& rs)
{
    const QVariant instrument = rs.value(QStringLiteral("SheBeiBianHao"));
    const QVariant takeOut = rs.value(QStringLiteral("LingYongRiQi"));
    const QVariant returned = rs.value(QStringLiteral("GuiHuanRiQi"));
    if (auto refusal = CheckLine(instrument, takeOut, returned, MovementText::NoLineInstrument))
        return refusal;
    if (LineState(takeOut, returned) != 0)
        return std::nullopt;
    // An instrument can be out on one line only: a line that becomes out (its
    // return date cleared, another instrument put in) must not take one that is out.
    const bool wasOut = rs.state() == RecordSet::State::Edit &&
                        !isNone(rs.originalValue(QStringLiteral("YiQiZhuangTai"))) &&
                        rs.originalValue(QStringLiteral("YiQiZhuangTai")).toInt() == 0 &&
                        rs.originalValue(QStringLiteral("SheBeiBianHao")).toInt() == instrument.toInt();
    if (wasOut)
        return std::nullopt;
    // For an edited line its own key goes along with the question; a new line has none. Example:
    // clearing the return date of a returned line for instrument 12 makes the state 0 while the
    // original was not, so isOut() is asked about 12.
    const QVariant self = rs.state() == RecordSet::State::Edit ? rs.currentKey() : QVariant();
    if (!m_store.isOut(instrument.toInt(), self))
        return std::nullopt;
    MovementInstrument i;
    // Read only to name the instrument in the message.
    m_store.readInstrument(instrument.toInt(), &i);
    return Refusal{MovementText::AlreadyOut(i.code, i.name), QStringLiteral("SheBeiBianHao"), Refusal::Kind::Warning};
}

// Recomputes the state whenever data of the line being edited changes. Rows merely read are left
// alone, since setting a value there would start an edit nobody asked for.
void MovementRegisterForm::deriveLineState()
{
    RecordSet* rs = lines();
    if (m_deriving || !rs->isEditing() || rs->currentRow() < 0)
        return;
    const int state = LineState(rs->value(QStringLiteral("LingYongRiQi")), rs->value(QStringLiteral("GuiHuanRiQi")));
    const QVariant shown = rs->value(QStringLiteral("YiQiZhuangTai"));
    // Stops when nothing changes; a missing state does not count as 0 and is filled in.
    if (!isNone(shown) && shown.toInt() == state)
        return;
    m_deriving = true;
    rs->setValue(QStringLiteral("YiQiZhuangTai"), state);
    m_deriving = false;
    // The mark columns are drawn from the dates, not from stored values of their own, so the whole
    // view is repainted.
    m_lineGrid->viewport()->update();
}

void MovementRegisterForm::showRegistrationRefusal(const Refusal& refusal)
{
    // The page holding the field comes forward before the message, so that it is read where the field is.
    // A field without a box on the details is typed in the list (the project name of the borrowing register).
    QWidget* box = fieldWidget(refusal.field);
    m_pages->setCurrentWidget(box ? m_detailPage : m_listPage);
    if (!box)
        m_regGrid->focusField(refusal.field);
    MessageDialog(1, refusal.message);
    if (box) {
        box->setFocus();
        return;
    }
    // The message box has taken the focus, so the cell is focused a second time. In an editable
    // list its editor is opened too, ready for the correction.
    m_regGrid->focusField(refusal.field);
    if (m_window.registrationListEditable)
        m_regGrid->edit(m_regGrid->currentIndex());
}

// Lines are shown only on the details, so that page comes forward whatever page the user was on.
void MovementRegisterForm::showLineRefusal(const Refusal& refusal)
{
    ShowWarning(refusal.message);
    m_pages->setCurrentWidget(m_detailPage);
    m_lineGrid->focusField(refusal.field);
}

// Returns true when nothing is left unsaved, also when there was nothing to save. On false the
// user has been told through the refused or saveFailed signal, so callers need not show anything.
bool MovementRegisterForm::saveRegistration()
{
    // Must come before the test, because text in an open cell editor may be the only change and
    // would otherwise be overlooked.
    commitEditors();
    if (!m_regs->isEditing())
        return true;
    if (!m_regs->post())
        return false;
    // After an insert the registration has its key, so its lines can now be opened and the line
    // commands enabled.
    registrationChanged();
    CommandHost::reportSaved(this);
    return true;
}

// Saves the current line inside a transaction that also holds the lock on its instrument. As in
// saveRegistration(), true means nothing is pending, and a refusal or failure has already been
// shown when it returns false.
bool MovementRegisterForm::saveLine()
{
    commitEditors();
    RecordSet* rs = lines();
    if (!rs->isEditing())
        return true;
    // The instrument stays locked from the check to the write, so that no one
    // else takes it out between them.
    Transaction tx(m_db);
    QString error;
    const int instrument = rs->value(QStringLiteral("SheBeiBianHao")).toInt();
    // A line without an instrument reads as 0, and there is nothing to lock for it.
    if (tx.isActive() && instrument > 0 && !m_store.lockInstrument(instrument, &error))
        WriteLog(error);
    // Runs checkLine(), so the question whether the instrument is out is asked inside the same
    // transaction as the write.
    if (!rs->post())
        return false;
    // The record set already took the line as saved, so after a failed commit the lines are read
    // again to show what the database really holds.
    if (tx.isActive() && !tx.commit()) {
        ShowError(QStringLiteral("保存出错！\n") + tx.errorText());
        reloadLines(rs->currentKey());
        return false;
    }
    CommandHost::reportSaved(this);
    return true;
}

bool MovementRegisterForm::postAll()
{
    return m_session.postAll();
}

// Makes sure there is a stored registration to attach lines to, saving a pending one first. If
// there is none at all, as in an empty table, the user is told and the cursor goes to the number.
bool MovementRegisterForm::registrationReady()
{
    if (m_regs->isEditing() && !saveRegistration())
        return false;
    if (m_regs->currentRow() < 0 || isNone(m_regs->currentKey())) {
        MessageDialog(1, MovementText::NoRegistration);
        m_pages->setCurrentWidget(m_detailPage);
        if (QWidget* w = fieldWidget(QStringLiteral("DengJiNum")))
            w->setFocus();
        return false;
    }
    return true;
}

void MovementRegisterForm::addRegistration()
{
    if (!loggedIn())
        return;
    // Pending edits are saved before append(), because a new row becomes current and a refused
    // save must leave the user where the error is.
    if (!postAll())
        return;
    m_pages->setCurrentWidget(m_detailPage);
    if (!m_regs->append())
        return;
    if (QWidget* w = fieldWidget(QStringLiteral("DengJiNum")))
        w->setFocus();
}

bool MovementRegisterForm::saveCommand()
{
    return postAll();
}

// The line goes first, while its registration is still current. After a cancelled insert,
// registrationChanged() brings back the lines of the row that is current then.
void MovementRegisterForm::cancelRegistration()
{
    // Everything still pending goes: the line's edits (a line the checks refused) and the registration's.
    revertLine();
    RevertPendingEdit(m_regGrid);
    m_regs->cancel();
    registrationChanged();
}

// The open cell editor is reverted before the record set, or its text could be committed again
// into the line just restored.
void MovementRegisterForm::revertLine()
{
    RevertPendingEdit(m_lineGrid);
    RecordSet* rs = lines();
    if (rs->isOpen() && rs->isEditing())
        rs->cancel();
    updateCommandStates();
}

void MovementRegisterForm::deleteRegistration()
{
    if (!loggedIn() || m_regs->currentRow() < 0)
        return;
    // A registration still being inserted is dropped without a question.
    if (m_regs->state() == RecordSet::State::Insert) {
        m_regs->cancel(); // nothing stored yet
        return;
    }
    // Committed first, so that the question quotes the value as it now stands on the screen.
    commitEditors();
    if (!ConfirmBox(m_window.deleteQuestion(m_regs->value(m_window.deleteField).toString())))
        return;
    const int row = m_regs->currentRow();
    QString error;
    if (!m_store.deleteRegistration(m_regs->currentKey(), &error)) {
        WriteLog(error);
        MessageDialog(1, MovementText::DeleteFailed);
        return;
    }
    // Closed before the registrations are read again, since that triggers registrationChanged(),
    // which would try to save a pending line of the deleted registration.
    m_lines->close();
    m_regs->cancel();
    if (!m_regs->open())
        ShowError(m_regs->lastError());
    if (!m_regs->isEmpty())
        m_regs->setCurrentRow(std::min(row, m_regs->count() - 1));
    // The lines were closed above, so they must be opened again even if the key equals the one
    // last shown.
    m_linesShown = false;
    registrationChanged();
    MessageDialog(1, MovementText::Deleted);
}

void MovementRegisterForm::printRegistration()
{
    if (m_regs->currentRow() < 0)
        return;
    // The report reads the record sets as they stand, so text in an open editor has to be
    // committed to be printed; unsaved edits are printed as well.
    commitEditors();
    const TableContent content = MovementReportContent(
        m_window.print, [this](const QString& field) { return m_regs->value(field); }, *lines());
    const TableReport report(content);
    ShowReportPreview(this, report);
}

// The session does the saving and the moving; only reaching the end of the list needs a message
// here. A refused save has already been explained by the refusal handlers.
void MovementRegisterForm::navigate(Move move)
{
    switch (m_session.navigate(*m_regs, move)) {
    case EditSession::MoveResult::AtEdge:
        MessageDialog(1, move == Move::First || move == Move::Prior ? MovementText::AtFirst : MovementText::AtLast);
        break;
    case EditSession::MoveResult::Moved:
    case EditSession::MoveResult::Refused:
        break;
    }
}

// Adds lines to the current registration, either one through the dialog or one for each instrument
// picked. The pending line is saved first, then the registration, whose key is read only
// afterwards because a new one gets it on saving.
void MovementRegisterForm::addLines()
{
    if (!loggedIn() || !saveLine() || !registrationReady())
        return;
    const QVariant registration = m_regs->currentKey();
    if (!m_window.addThroughPicker) {
        TAdd_ChuRuKuJiLu_Form dialog(registration, this, m_db);
        if (dialog.exec() == QDialog::Accepted)
            reloadLines(dialog.lineId());
        return;
    }
    // Empty when nothing was picked, and then the lines are not reloaded.
    const QList<int> keys = ParsePickedKeys(TChoose_YiQiSheBei_CheckBox_Form::Choose(this, m_db));
    if (keys.isEmpty())
        return;
    const QString department = m_regs->value(QStringLiteral("JieYongBuMen")).toString();
    const QString account = CurrentSession().CurrentAccount;
    QStringList refused;
    bool failed = false;
    QVariant last;
    // Each instrument is taken out by a call of its own, so one that is refused does not hold up
    // the others. With three picked and the second already out, two lines are written and one
    // message is collected.
    for (int key : keys) {
        const LineWrite written = m_store.takeOut(registration, key, account, department);
        switch (written.outcome) {
        case LineWrite::Outcome::Written:
            last = written.lineId;
            break;
        case LineWrite::Outcome::AlreadyOut:
        case LineWrite::Outcome::Refused: // the message names the field
            refused << written.message;
            break;
        case LineWrite::Outcome::Failed:
            // The technical text goes to the log; the user gets a single general message at the
            // end, however many failed.
            WriteLog(written.message);
            failed = true;
            break;
        }
    }
    // Reloaded before the messages, so that the lines written are already visible behind them,
    // with the last one current.
    reloadLines(last);
    if (!refused.isEmpty())
        ShowWarning(refused.join(QLatin1Char('\n')));
    if (failed)
        ShowSaveError();
}

void MovementRegisterForm::modifyLine()
{
    RecordSet* rs = lines();
    // The line is saved before its key is read, so that the dialog starts from stored values and a
    // new line has its key. A refused save ends the command here.
    if (rs->isEmpty() || rs->currentRow() < 0 || !saveLine() || isNone(rs->currentKey()))
        return;
    // The dialog works on this copy. The grid learns of the change only through the reload after
    // it was accepted.
    MovementLine line;
    line.lineId = rs->currentKey();
    line.registrationId = rs->value(QStringLiteral("ChuRuKuDengJiID"));
    line.instrument = rs->value(QStringLiteral("SheBeiBianHao")).toInt();
    line.takeOut = rs->value(QStringLiteral("LingYongRiQi"));
    line.returned = rs->value(QStringLiteral("GuiHuanRiQi"));
    line.takeOutText = rs->value(QStringLiteral("LingYongWeiZhi")).toString();
    line.returnText = rs->value(QStringLiteral("GuiHuanWeiZhi")).toString();
    TModify_ChuRuKuJiLu_Form dialog(line, this, m_db);
    if (dialog.exec() == QDialog::Accepted)
        reloadLines(dialog.lineId());
}

void MovementRegisterForm::deleteLine()
{
    RecordSet* rs = lines();
    if (rs->isEmpty() || rs->currentRow() < 0)
        return;
    commitEditors();
    if (!ConfirmBox(MovementText::DeleteLineQuestion))
        return;
    QString error;
    if (!m_lines->deleteCurrent(&error)) {
        WriteLog(error);
        MessageDialog(1, MovementText::DeleteLineFailed);
    }
    // Needed on both paths: after a failed deletion the line is still there and its commands must
    // match it.
    updateCommandStates();
}

void MovementRegisterForm::lineDoubleClicked(int column)
{
    // Only columns 0 to 3 react; the others are left to their cell editors.
    if (column < 0 || column >= 4)
        return;
    if (!m_window.doubleClickPicksIntoLine) {
        addLines();
        return;
    }
    RecordSet* rs = lines();
    if (rs->currentRow() < 0)
        return;
    const std::optional<int> chosen = TChoose_YiQiSheBei_Form::Choose(this, m_db);
    MovementInstrument i;
    // Leaving the picker without a choice, or an instrument that cannot be read, leaves the line
    // as it was.
    if (!chosen || !m_store.readInstrument(*chosen, &i))
        return;
    // Changes only the line in the grid. Whether the chosen instrument may be taken out is checked
    // by checkLine() when the line is saved.
    rs->setValue(QStringLiteral("SheBeiBianHao"), i.bianHao);
    // What the looked-up columns show until the line is saved and read again.
    rs->setValue(QStringLiteral("YQ_SheBeiBianHao"), i.code);
    rs->setValue(QStringLiteral("YQ_ChuChangBianHao"), i.factoryNumber);
    rs->setValue(QStringLiteral("YQ_SheBeiMingCheng"), i.name);
    rs->setValue(QStringLiteral("YQ_XingHaoGuiGe"), i.model);
    rs->setValue(QStringLiteral("YQ_XiaCiJianDingRiQi"), i.nextCalibration);
}

// The session supplies the question of whichever part is pending, the registration's or the
// line's; the dialog only collects the answer.
bool MovementRegisterForm::canClose()
{
    return m_session.askToSaveOnClose([](const QString& question) { return ConfirmSaveBox(question); });
}

} // namespace tarvex
