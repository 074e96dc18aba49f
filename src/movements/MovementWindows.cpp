/*
 * Holds the two movement windows as data, together with the rules both apply to a registration.
 * stock() and borrow() each fill a descriptor, which StockRegisterWindow() and
 * BorrowRegisterWindow() build once and hand out by reference. ConfigureRegistrations() takes such
 * a descriptor and a record set and installs the query, the new-row default, the trimming and the
 * validator, which calls CheckRegistration() with the same descriptor. The window thus decides
 * which second field is required and which messages appear, while table, key and order are the
 * same for both.
 */
#include "movements/MovementWindows.h"

#include "movements/MovementRegisters.h"
#include "movements/MovementRules.h"
#include "movements/MovementStore.h"

namespace tarvex {

namespace {

using K = GridColumn::Kind;
using F = RegistrationField::Kind;

// Field names are plain ASCII, while the Chinese labels must be decoded as UTF-8 or they would
// come out garbled.
RegistrationField field(const char* name, const char* label, F kind = F::Text)
{
    return {QString::fromLatin1(name), QString::fromUtf8(label), kind};
}

// The flags come in the order trimmed, date: a date column therefore passes false, true.
PrintedColumn printed(const char* caption, const char* field, double width, bool trimmed = false, bool date = false)
{
    return {QString::fromUtf8(caption), QString::fromLatin1(field), width, trimmed, date};
}

PrintedField labelled(const char* label, const char* field)
{
    return {QString::fromUtf8(label), QString::fromLatin1(field)};
}

// Registrations are kept by using department here: JieYongBuMen is the second required field and
// also the one the delete question quotes.
MovementWindowDescriptor stock()
{
    MovementWindowDescriptor w;
    w.className = QStringLiteral("TTaiZhang_ChuRuKuJiLu_Form");
    w.title = QStringLiteral("仪器设备出入库登记表");
    w.lines = &StockMovementLines();
    w.registrationColumns = {{.field = "JieYongBuMen", .caption = "使用部门"},
                             {.field = "JieYongRen", .caption = "借用人"},
                             {.field = "DengJiNum", .caption = "登记编号"},
                             {.field = "DengJiRiQi", .caption = "登记日期", .kind = K::Date},
                             {.field = "ZeRenRen", .caption = "负责人"},
                             {.field = "BuMenFuZeRen", .caption = "部门负责人"},
                             {.field = "JingShouRen", .caption = "仪器管理员"}};
    // The list only shows registrations in this window: registrationListEditable keeps its default
    // false and the columns are locked as well, so entry happens in the boxes made from w.fields.
    for (GridColumn& c : w.registrationColumns)
        c.readOnly = true;
    w.fields = {field("DengJiNum", "登记编号："),
                field("DengJiRiQi", "登记日期：", F::Date),
                field("JieYongBuMen", "使用部门：", F::Department),
                field("JieYongRen", "借 用 人："),
                field("ZeRenRen", "责 任 人："),
                field("JingShouRen", "仪器管理员："),
                field("BuMenFuZeRen", "负 责 人："),
                field("BeiZhu", "备　　注：", F::Memo)};
    w.numberRequired = QStringLiteral("登记编号不能为空，请输入！");
    w.secondField = QStringLiteral("JieYongBuMen");
    w.secondRequired = QStringLiteral("使用部门不能为空，请选择！");
    w.deletePrefix = QStringLiteral("确定要删除使用部门为: ");
    w.deleteField = QStringLiteral("JieYongBuMen");
    w.addThroughPicker = true;
    w.doubleClickPicksIntoLine = false;
    w.modifyInMenu = true;
    w.print.title = QStringLiteral("仪器设备出入库登记表");
    w.print.header = {labelled("编号：", "DengJiNum"), labelled("登记日期:", "DengJiRiQi"),
                      labelled("使用部门：", "JieYongBuMen")};
    w.print.columns = {printed("序号", "", 10),
                       printed("出厂编号", "YQ_ChuChangBianHao", 24, true),
                       printed("设备名称", "YQ_SheBeiMingCheng", 30, true),
                       printed("型号规格", "YQ_XingHaoGuiGe", 24),
                       printed("计划校准时间", "YQ_JiHuaJianDingRiQi", 22, false, true),
                       printed("领用时间", "LingYongRiQi", 22, false, true),
                       printed("返还时间", "GuiHuanRiQi", 22, false, true)};
    w.print.footer = {labelled("借用人:", "JieYongRen"), labelled("负责人:", "BuMenFuZeRen"),
                      labelled("仪器管理员:", "JingShouRen"), labelled("备注：", "BeiZhu")};
    return w;
}

MovementWindowDescriptor borrow()
{
    MovementWindowDescriptor w;
    w.className = QStringLiteral("TTaiZhang_JieYongGuiHuanJiLu_Form");
    w.title = QStringLiteral("仪器设备借用归还登记表");
    w.lines = &BorrowMovementLines();
    w.registrationColumns = {{.field = "ProjectNum", .caption = "工程编号"},
                             {.field = "ProjectName", .caption = "工程名称"},
                             {.field = "DengJiNum", .caption = "登记编号"},
                             {.field = "DengJiRiQi", .caption = "登记日期", .kind = K::Date},
                             {.field = "ZeRenRen", .caption = "第一责任人"},
                             {.field = "JingShouRen", .caption = "经手人"},
                             {.field = "BuMenFuZeRen", .caption = "部门负责人"}};
    // ProjectName is required but has no entry in w.fields, so the list must accept typing;
    // otherwise a new registration could not get past CheckRegistration().
    w.registrationListEditable = true;
    w.fields = {field("DengJiNum", "登记编号："),      field("DengJiRiQi", "登记日期：", F::Date),
                field("ZeRenRen", "第一责任人："),     field("JingShouRen", "经手人："),
                field("BuMenFuZeRen", "部门负责人："), field("BeiZhu", "备　　注：", F::Memo)};
    w.numberRequired = QStringLiteral("登记编号不能为空！");
    w.secondField = QStringLiteral("ProjectName");
    w.secondRequired = QStringLiteral("工程名称不能为空！");
    w.deletePrefix = QStringLiteral("确定要删除工程名称为: ");
    w.deleteField = QStringLiteral("ProjectName");
    w.addThroughPicker = false;
    w.doubleClickPicksIntoLine = true;
    w.modifyInMenu = false;
    w.print.title = QStringLiteral("仪器设备出入库登记表");
    w.print.header = {labelled("工程名称：", "ProjectName"), labelled("编号：", "DengJiNum"),
                      labelled("日期：", "DengJiRiQi")};
    w.print.columns = {printed("序号", "", 10),
                       printed("仪器编号", "YQ_SheBeiBianHao", 24),
                       printed("仪器名称", "YQ_SheBeiMingCheng", 30),
                       printed("型号规格", "YQ_XingHaoGuiGe", 24),
                       printed("末次校准时间", "YQ_MoCiJianDingRiQi", 22, false, true),
                       printed("领用时间", "LingYongRiQi", 22, false, true),
                       printed("返还时间", "GuiHuanRiQi", 22, false, true)};
    w.print.footer = {labelled("第一责任人：", "ZeRenRen"), labelled("经手人：", "JingShouRen"),
                      labelled("部门负责人：", "BuMenFuZeRen"), labelled("备注：", "BeiZhu")};
    return w;
}

} // namespace

// The value starts a line of its own: for the department 质检部 the second line reads "质检部 的出入库记录吗?".
QString MovementWindowDescriptor::deleteQuestion(const QString& value) const
{
    return deletePrefix + QLatin1Char('\n') + value + QStringLiteral(" 的出入库记录吗?");
}

// Built on the first call and kept until the program ends, so references to it, such as the one
// the validator captures, stay valid.
const MovementWindowDescriptor& StockRegisterWindow()
{
    static const MovementWindowDescriptor w = stock();
    return w;
}

const MovementWindowDescriptor& BorrowRegisterWindow()
{
    static const MovementWindowDescriptor w = borrow();
    return w;
}

// Returns the first refusal found, or nothing when the registration passes. The checks that need
// no database come first, and each refusal names its field so that the form can put the cursor
// there.
std::optional<Refusal> CheckRegistration(const MovementWindowDescriptor& window, const RecordSet& rs)
{
    const QString number = rs.value(QStringLiteral("DengJiNum")).toString().trimmed();
    if (number.isEmpty())
        return Refusal{window.numberRequired, QStringLiteral("DengJiNum")};
    if (rs.value(window.secondField).toString().trimmed().isEmpty())
        return Refusal{window.secondRequired, window.secondField};
    // An edited registration keeping its number is not a duplicate of itself.
    if (rs.state() == RecordSet::State::Edit &&
        rs.originalValue(QStringLiteral("DengJiNum")).toString().trimmed() == number)
        return std::nullopt;
    // An edited registration passes its own key, a new one an empty value because it has no key
    // yet. Changing A-7 to A-8 therefore reaches this query, while A-7 with only spaces added has
    // already returned above.
    QString error;
    const bool taken =
        MovementStore(rs.database())
            .numberTaken(number, rs.state() == RecordSet::State::Edit ? rs.currentKey() : QVariant(), &error);
    if (taken)
        return Refusal{MovementText::DuplicateNumber, QStringLiteral("DengJiNum")};
    return std::nullopt;
}

// The validator keeps a reference to window, so the descriptor must outlive rs; the two static
// descriptors do.
void ConfigureRegistrations(RecordSet& rs, const MovementWindowDescriptor& window)
{
    rs.setTable(QStringLiteral("D_ChuRuKuDengJi"), QStringLiteral("ChuRuKuDengJiID"), RecordSet::KeyMode::Database);
    rs.setQuery(QStringLiteral("select * from D_ChuRuKuDengJi"));
    rs.setOrderBy(QStringLiteral("ChuRuKuDengJiID"));
    rs.setColumns(window.registrationColumns);
    rs.setUniqueMessage(QStringLiteral("DengJiNum"), MovementText::DuplicateNumber);
    rs.setValidator([&window](RecordSet& r) { return CheckRegistration(window, r); });
    // The time is set to midnight, so that a new registration holds a bare date.
    rs.setNewRowDefaults(
        [](RecordSet& r) { r.setValue(QStringLiteral("DengJiRiQi"), QDateTime(QDate::currentDate(), QTime(0, 0))); });
    // CheckRegistration() compares the trimmed number, so the trimmed form must also be the one
    // stored. A number without outer spaces is not set again.
    rs.setBeforeWrite([](RecordSet& r) {
        const QString number = r.value(QStringLiteral("DengJiNum")).toString();
        if (number != number.trimmed())
            r.setValue(QStringLiteral("DengJiNum"), number.trimmed());
    });
}

} // namespace tarvex
