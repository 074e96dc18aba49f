/*
 * Reuses the inherited dialog in full for an existing line, giving it just its own object name and
 * title.
 */
#include "movements/ui/TModify_ChuRuKuJiLu_Form.h"

namespace tarvex {

TModify_ChuRuKuJiLu_Form::TModify_ChuRuKuJiLu_Form(const MovementLine& line, QWidget* parent, QSqlDatabase db)
    : TAdd_ChuRuKuJiLu_Form(line, parent, db)
{
    setObjectName(QStringLiteral("TModify_ChuRuKuJiLu_Form"));
    setWindowTitle(QStringLiteral("\"修改\"出入库设备"));
}

} // namespace tarvex
