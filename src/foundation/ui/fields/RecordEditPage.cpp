/*
 * Turns a description into an edit page: build() makes a widget for each entry, registers it by
 * field name and hands it to the text binder, the number binder or the entry's own hooks. A new
 * current row or a model reset arrives through showValues(), a changed dictionary through
 * reloadDropDowns(), which refills the lists before it shows the row again. A picker runs that
 * same reload before its choice is looked up and written to the record set. The description is
 * kept by reference, and its hooks are called through it as long as the page lives.
 */
#include "foundation/ui/fields/RecordEditPage.h"

#include "foundation/database/Database.h"
#include "foundation/records/DataEvents.h"
#include "foundation/ui/fields/FieldBinder.h"
#include "foundation/ui/fields/KeyDropDown.h"
#include "foundation/ui/fields/NameDropDown.h"
#include "foundation/ui/fields/NullableDateEdit.h"
#include "foundation/ui/fields/NumberBinder.h"
#include "foundation/ui/fields/ReadOnlyField.h"
#include "foundation/ui/windows/WindowHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvex {

namespace {

using Entry = EditPageField::Entry;

constexpr int kColumns = 4; // label and box pairs per row

// A null pointer, such as the table of an entry without one, becomes a null string, for which
// isEmpty() is true.
QString l1(const char* s)
{
    return QString::fromLatin1(s);
}

// A box named by its field: DBEdit_<field>, DBCB_<field>, ...
template <class Box> Box* namedBox(QWidget* parent, const char* prefix, const QString& field)
{
    auto* box = new Box(parent);
    box->setObjectName(QLatin1String(prefix) + field);
    return box;
}

// The field name goes unused; the signature matches the description's limitNumber, which can take
// this function's place. The edit owns its validator.
void limitToNonNegative(QLineEdit* edit, const QString&, bool integer)
{
    if (integer) {
        edit->setValidator(new QIntValidator(0, Dialect::MaxMonths, edit));
        return;
    }
    // Standard notation keeps exponents out, and the C locale makes the decimal point a dot
    // whatever the system's language: 12.50 passes, while 12.505, -1 and 1e3 do not.
    auto* v = new QDoubleValidator(0, 1e12, 2, edit);
    v->setNotation(QDoubleValidator::StandardNotation);
    v->setLocale(QLocale::c());
    edit->setValidator(v);
}

} // namespace

// Without scrolling m_body is the page itself. With it, m_body starts without a parent and belongs
// to the scroll area from setWidget() on.
RecordEditPage::RecordEditPage(const EditPageDescription& description, RecordSet* rs, QSqlDatabase db, QWidget* parent)
    : QWidget(parent), m_description(description), m_rs(rs), m_db(std::move(db)),
      m_body(description.scrolls ? new QWidget : this), m_binder(new FieldBinder(rs, this)),
      m_numbers(new NumberBinder(rs, this))
{
    setObjectName(QStringLiteral("TabSheet_Input"));
    build();
    if (m_description.scrolls) {
        // On a small screen the fields scroll rather than pushing the registers out of the window.
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("Scroll_Input"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(m_body);
        scroll->viewport()->setAutoFillBackground(false);
        // setWidget() switches this on, so it can be cleared only afterwards; the page's
        // background then shows through.
        m_body->setAutoFillBackground(false);
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(scroll);
    }
    connect(m_rs, &RecordSet::currentValuesChanged, this, &RecordEditPage::showValues);
    connect(m_rs, &QAbstractItemModel::modelReset, this, &RecordEditPage::showValues);
    // The drop-downs reload themselves when their dictionary changes; the boxes of the description's own kind here.
    if (!m_custom.isEmpty())
        connect(&DataEvents::instance(), &DataEvents::dictionaryChanged, this, [this](const QString& table) {
            for (const EditPageField& d : m_description.fields)
                if (d.entry == Entry::Custom && d.table && table.compare(l1(d.table), Qt::CaseInsensitive) == 0)
                    reloadDropDowns(table);
        });
    // An empty table name matches every list, so this first call goes over all of them and ends in
    // showValues(), which also fills the number and custom boxes.
    reloadDropDowns();
}

// Names come in the order of the fields, and a table used by two fields is listed twice.
QStringList RecordEditPage::DropDownTables(const EditPageDescription& description)
{
    QStringList tables;
    for (const EditPageField& d : description.fields)
        if (d.table)
            tables << l1(d.table);
    return tables;
}

// Asks m_body rather than the scroll area, whose own size hint is capped and would not tell how
// tall the fields are.
int RecordEditPage::fullHeight() const
{
    return m_body->sizeHint().height();
}

// Returns the widget to put into the grid: the box itself when the entry has no picker, otherwise
// a holder with the box and its button. Callers keep the box for lookups, focus and the label's
// buddy, since the holder carries no value.
QWidget* RecordEditPage::withPicker(QWidget* box, int fieldIndex)
{
    const EditPageField& d = m_description.fields[fieldIndex];
    if (!d.pick)
        return box;
    auto* holder = new QWidget(this);
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    auto* button = new QToolButton(holder);
    button->setObjectName(QStringLiteral("Bt_") + l1(d.field));
    button->setText(QStringLiteral("…"));
    button->setToolTip(d.pickerCaption);
    button->setAccessibleName(d.pickerCaption);
    // A click on the button leaves the focus where it was, and Tab passes the button by.
    button->setFocusPolicy(Qt::NoFocus);
    h->addWidget(box, 1);
    h->addWidget(button);
    m_pickers << button;
    connect(button, &QToolButton::clicked, this, [this, fieldIndex] { runPicker(fieldIndex); });
    return holder;
}

void RecordEditPage::build()
{
    // The layout belongs to m_body, so adding a widget also moves it there, although the boxes and
    // labels are created with the page as parent.
    auto* grid = new QGridLayout(m_body);
    grid->setContentsMargins(m_description.margins);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(m_description.verticalSpacing);
    for (int c = 0; c < kColumns; ++c) {
        grid->setColumnStretch(2 * c + 1, 1);
        grid->setColumnMinimumWidth(2 * c + 1, m_description.minimumBoxWidth);
    }

    int slot = 0;
    const auto place = [&](const QString& caption, QWidget* box, QWidget* buddy, const QString& field) {
        auto* label = new QLabel(caption, this);
        label->setObjectName(QStringLiteral("Lab_") + field);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(buddy);
        // A slot is one label and box pair. Slot 5 gives row 1 and column 2, so its label stands
        // in grid column 2 and its box in column 3, one of the odd columns that stretch.
        const int row = slot / kColumns, column = (slot % kColumns) * 2;
        grid->addWidget(label, row, column);
        grid->addWidget(box, row, column + 1);
        ++slot;
    };

    QWidget* checks = nullptr;
    QHBoxLayout* checkRow = nullptr;
    const auto& defs = m_description.fields;
    for (int i = 0; i < int(defs.size()); ++i) {
        const EditPageField& d = defs[i];
        const QString field = l1(d.field);
        QWidget* input = nullptr; // the widget that holds the value
        switch (d.entry) {
        case Entry::Text: {
            auto* edit = namedBox<QLineEdit>(this, "DBEdit_", field);
            m_binder->bind(edit, field);
            input = edit;
            break;
        }
        case Entry::Combo:
        case Entry::Key: {
            auto* combo = namedBox<QComboBox>(this, "DBCB_", field);
            combo->setMaxVisibleItems(20);
            // The width follows the minimum length set below instead of the longest entry, so a
            // long name in the list does not widen the whole column.
            combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            combo->setMinimumContentsLength(8);
            m_combos.insert(field.toLower(), combo);
            if (d.entry == Entry::Key) {
                auto* keyed = new KeyDropDown(combo, m_db, l1(d.table), l1(d.key), l1(d.name));
                keyed->setDeleteEmpties(d.deleteEmpties);
                connect(keyed, &KeyDropDown::reloaded, m_binder, &FieldBinder::refresh);
                m_keyed << keyed;
                m_binder->bind(combo, field, FieldBinder::Mode::ComboData);
            } else {
                combo->setEditable(true);
                // Typed text goes to the field only; Enter does not add it to the list.
                combo->setInsertPolicy(QComboBox::NoInsert);
                SuggestInPopup(combo);
                auto* names = new NameDropDown(combo, m_db, l1(d.table), l1(d.name), l1(d.order));
                connect(names, &NameDropDown::reloaded, this, &RecordEditPage::showValues);
                m_named << names;
                m_binder->bind(combo, field);
            }
            input = combo;
            break;
        }
        case Entry::Date:
        case Entry::ReadOnlyDate: {
            auto* edit = namedBox<NullableDateEdit>(this, "DBDate_", field);
            m_binder->bind(edit, field);
            if (d.entry == Entry::ReadOnlyDate) {
                SetFieldReadOnly(edit, true);
                edit->setFocusPolicy(Qt::ClickFocus);
            }
            input = edit;
            break;
        }
        case Entry::Money:
        case Entry::Integer: {
            auto* edit = namedBox<QLineEdit>(this, "DBEdit_", field);
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // A limitNumber in the description replaces the default limits entirely, so it has to
            // set a lower bound itself if one is wanted. The same flag goes to the number binder.
            const bool integer = d.entry == Entry::Integer;
            (m_description.limitNumber ? m_description.limitNumber : limitToNonNegative)(edit, field, integer);
            m_numbers->bind(edit, field, integer);
            input = edit;
            break;
        }
        case Entry::Check: {
            if (!checks) {
                checks = new QWidget(this);
                checkRow = new QHBoxLayout(checks);
                checkRow->setContentsMargins(0, 0, 0, 0);
                checkRow->setSpacing(16);
            }
            auto* check = new QCheckBox(QString::fromUtf8(d.caption), checks);
            check->setObjectName(QStringLiteral("DBCheck_") + field);
            m_binder->bind(check, field);
            checkRow->addWidget(check);
            m_widgets.insert(field.toLower(), check);
            // Skips place(): a check box carries its own caption and takes no slot, so one listed
            // between two other entries leaves no gap in the grid.
            continue;
        }
        case Entry::Custom:
            // No binder knows this box. Its values come in through show and its list through
            // reload, both called without a test, so a Custom entry has to set all three hooks.
            input = d.custom.make(m_rs, this);
            m_custom.insert(field.toLower(), input);
            break;
        }
        m_widgets.insert(field.toLower(), input);
        place(QString::fromUtf8(d.caption), withPicker(input, i), input, field);
    }

    for (const auto& [linkedField, caption] : m_description.linked) {
        auto* edit = new QLineEdit(this);
        const QString field = l1(linkedField);
        edit->setObjectName(QStringLiteral("Edit_") + field);
        // Shown from elsewhere: visibly not for typing.
        SetFieldReadOnly(edit, true);
        edit->setFocusPolicy(Qt::ClickFocus);
        // The key keeps the description's spelling, so setLinkedText() and widgetFor() find these
        // boxes only by the same upper and lower case, unlike the fields.
        m_linked.insert(field, edit);
        place(QString::fromUtf8(caption), edit, edit, field);
    }

    // The row of the last pair placed: 8 pairs give 7 / 4 = 1. The check boxes take the next free
    // slot instead, which for 8 pairs is row 2.
    int lastRow = (slot - 1) / kColumns;
    if (checks) {
        checkRow->addStretch(1);
        lastRow = slot / kColumns;
        // The checks start in the next free box column and run to the right edge. After 6 pairs
        // that is row 1, column 5, spanning 3 columns; after 8 it is column 1, spanning 7.
        grid->addWidget(checks, lastRow, (slot % kColumns) * 2 + 1, 1, (kColumns - slot % kColumns) * 2 - 1);
    }

    // Off the page the memo has no parent, and so no owner, until the window places it. It is
    // bound and can be found as "beizhu" either way.
    m_memo = new QPlainTextEdit(m_description.memoOnPage ? this : nullptr);
    m_memo->setObjectName(QStringLiteral("DBMemo_BeiZhu"));
    m_memo->setTabChangesFocus(true);
    m_binder->bind(m_memo, QStringLiteral("BeiZhu"));
    m_widgets.insert(QStringLiteral("beizhu"), m_memo);
    if (m_description.memoOnPage) {
        // Two lines of text and 10 pixels for the frame and margins: a line height of 16 gives 42.
        m_memo->setFixedHeight(QFontMetrics(font()).height() * 2 + 10);
        auto* label = new QLabel(QString::fromUtf8(m_description.memoCaption), this);
        label->setObjectName(QStringLiteral("Lab_BeiZhu"));
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        label->setBuddy(m_memo);
        ++lastRow;
        grid->addWidget(label, lastRow, 0);
        grid->addWidget(m_memo, lastRow, 1, 1, kColumns * 2 - 1);
    }
    // The empty row below takes the spare height, so the filled rows stay together at the top.
    grid->setRowStretch(lastRow + 1, 1);
}

// Covers what lies outside m_binder: number boxes, the cursor of editable combos, and custom
// boxes. A combo with the focus is left out, because moving its cursor to the start would put the
// next typed character in front of the text.
void RecordEditPage::showValues()
{
    m_numbers->showValues();
    // Long names show from their start.
    for (QComboBox* combo : std::as_const(m_combos))
        if (combo->isEditable() && !combo->hasFocus())
            combo->lineEdit()->setCursorPosition(0);
    for (const EditPageField& d : m_description.fields)
        if (QWidget* box = m_custom.value(l1(d.field).toLower()))
            d.custom.show(box, *m_rs);
}

void RecordEditPage::reloadDropDowns(const QString& table)
{
    const auto wanted = [&](const QString& t) { return table.isEmpty() || table.compare(t, Qt::CaseInsensitive) == 0; };
    for (const EditPageField& d : m_description.fields)
        if (QWidget* box = m_custom.value(l1(d.field).toLower()); box && wanted(l1(d.table)))
            d.custom.reload(box, m_db);
    for (KeyDropDown* keyed : std::as_const(m_keyed))
        if (wanted(keyed->table()))
            keyed->reload();
    for (NameDropDown* named : std::as_const(m_named))
        if (wanted(named->table())) {
            const QSignalBlocker block(named); // one showValues below
            named->reload();
        }
    // Comes after the lists are refilled, since a stored key can be shown as a name only while its
    // entry is in the list.
    if (!m_keyed.isEmpty())
        m_binder->refresh();
    showValues();
}

// An entry without a table passes an empty name to the reload, which then covers every list.
// Nothing is written when the picker returns no usable choice.
void RecordEditPage::runPicker(int fieldIndex)
{
    const EditPageField& d = m_description.fields[fieldIndex];
    const QString field = l1(d.field);
    const QVariant chosen = d.pick(this);
    // Entries may have been added or deleted in the picker, chosen or not.
    reloadDropDowns(l1(d.table));
    QComboBox* combo = m_combos.value(field.toLower());
    QVariant value = chosen;
    if (d.pickedByName) {
        // Searches the list just reloaded, so a name added in the picker is found too. An empty or
        // unknown name gives -1 and then an invalid value, which ends the function below;
        // otherwise the name is exchanged for its key. The entry must have a combo.
        const int index = chosen.toString().isEmpty() ? -1 : combo->findText(chosen.toString(), Qt::MatchExactly);
        value = index < 0 ? QVariant() : combo->itemData(index);
    }
    // An empty string counts as no choice, but a number 0 is a value and gets written.
    if (!value.isValid() || value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()) ||
        m_rs->currentRow() < 0)
        return;
    m_rs->setValue(field, value);
    if (combo)
        combo->setFocus();
    emit picked(field);
}

void RecordEditPage::setEditable(bool editable)
{
    // This reaches the whole binder, computed dates included, so the loop that locks those has to
    // come last.
    m_binder->setReadOnly(!editable);
    m_numbers->setReadOnly(!editable);
    for (QWidget* box : std::as_const(m_custom))
        box->setEnabled(editable);
    for (QToolButton* b : std::as_const(m_pickers))
        b->setEnabled(editable);
    // Computed dates are never typed.
    for (const EditPageField& d : m_description.fields)
        if (d.entry == Entry::ReadOnlyDate)
            SetFieldReadOnly(widgetFor(l1(d.field)), true);
}

// A field without a linked box is ignored. The cursor goes to the start so that a long text shows
// its beginning.
void RecordEditPage::setLinkedText(const QString& field, const QString& text)
{
    if (QLineEdit* edit = m_linked.value(field)) {
        edit->setText(text);
        edit->setCursorPosition(0);
    }
}

// Fields come before linked boxes, and null means neither has the name. For a field with a picker
// this is the box, not its holder.
QWidget* RecordEditPage::widgetFor(const QString& field) const
{
    if (QWidget* w = m_widgets.value(field.toLower()))
        return w;
    return m_linked.value(field);
}

QComboBox* RecordEditPage::dropDown(const QString& field) const
{
    return m_combos.value(field.toLower());
}

// Linked boxes are not searched and give false. In a line edit the whole text is selected, so that
// typing replaces it.
bool RecordEditPage::focusField(const QString& field)
{
    QWidget* w = m_widgets.value(field.toLower());
    if (!w)
        return false;
    w->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->selectAll();
    return true;
}

} // namespace tarvex
