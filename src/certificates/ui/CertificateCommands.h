#pragma once

#include "foundation/base/TParaPack.h"

class QMdiArea;

namespace tarvex {

class CommandHost;
class TTaiZhang_ZhengShuManage_Form;

// Opens the certificate register on a request: an open register asked for
// another record is replaced by a fresh one; the same record only brings it
// forward. Returns the window. The opener of the register's command: another
// window asks the host to run "证书管理", which asks the rights first.
TTaiZhang_ZhengShuManage_Form* ShowZhengShuManage(QMdiArea* area, const TParaPack& request);
// The same for the standards register.
TTaiZhang_ZhengShuManage_Form* ShowBiaoZhunManage(QMdiArea* area, const TParaPack& request);

// "证书管理" and "标准管理" (the registers, opened on the request they are run with).
void RegisterCertificateCommands(CommandHost& host);

} // namespace tarvex
