#pragma once

#include "movements/ui/TAdd_ChuRuKuJiLu_Form.h"

namespace tarvex {

// The movement-line dialog "\"修改\"出入库设备": the same dialog on an existing line.
class TModify_ChuRuKuJiLu_Form : public TAdd_ChuRuKuJiLu_Form
{
    Q_OBJECT
public:
    explicit TModify_ChuRuKuJiLu_Form(const MovementLine& line, QWidget* parent = nullptr,
                                      QSqlDatabase db = MainDatabase());
};

} // namespace tarvex
