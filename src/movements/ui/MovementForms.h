#pragma once

#include "movements/ui/MovementRegisterForm.h"

namespace tarvex {

// The two windows by name; each only binds its descriptor.

// "仪器设备出入库登记表": registrations by using department; taking out writes usage records.
class TTaiZhang_ChuRuKuJiLu_Form : public MovementRegisterForm
{
    Q_OBJECT
public:
    explicit TTaiZhang_ChuRuKuJiLu_Form(QWidget* parent = nullptr, QSqlDatabase db = MainDatabase())
        : MovementRegisterForm(StockRegisterWindow(), parent, db)
    {
    }
};

// "仪器设备借用归还登记表": the same registrations by project, lines through the line dialog.
class TTaiZhang_JieYongGuiHuanJiLu_Form : public MovementRegisterForm
{
    Q_OBJECT
public:
    explicit TTaiZhang_JieYongGuiHuanJiLu_Form(QWidget* parent = nullptr, QSqlDatabase db = MainDatabase())
        : MovementRegisterForm(BorrowRegisterWindow(), parent, db)
    {
    }
};

} // namespace tarvex
