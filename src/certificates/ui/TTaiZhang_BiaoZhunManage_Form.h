#pragma once

#include "certificates/ui/TTaiZhang_ZhengShuManage_Form.h"

namespace tarvex {

// "标准管理": the certificate register over the standards' description, a
// class of its own so that the main window keeps one of each.
class TTaiZhang_BiaoZhunManage_Form : public TTaiZhang_ZhengShuManage_Form
{
public:
    explicit TTaiZhang_BiaoZhunManage_Form(QWidget* parent = nullptr)
        : TTaiZhang_ZhengShuManage_Form(StandardRegister(), parent)
    {
    }
};

} // namespace tarvex
