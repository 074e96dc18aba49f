/*
 * Opens the two registers as child windows of the MDI area and ties each to a named command. The
 * command's handler hands the host's area and the request to its Show function, and both of these
 * go through one template that differs only in the window class.
 */
#include "certificates/ui/CertificateCommands.h"

#include "certificates/ui/TTaiZhang_BiaoZhunManage_Form.h"
#include "certificates/ui/TTaiZhang_ZhengShuManage_Form.h"
#include "foundation/ui/windows/CommandHost.h"
#include "foundation/ui/windows/WindowHelpers.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace tarvex {

namespace {

template <class T> TTaiZhang_ZhengShuManage_Form* showRegister(QMdiArea* area, const TParaPack& request)
{
    if (QMdiSubWindow* sub = FindChildWindow(area, typeid(T))) {
        auto* open = static_cast<T*>(sub->widget());
        // Only BianHao is compared, so a request for the same record under another CatalogID keeps
        // the open window. Deleting here, before OpenChildWindow, takes the old window out of its
        // way.
        if (open->request().BianHao != request.BianHao) {
            area->removeSubWindow(sub);
            delete sub;
        }
    }
    T* window = nullptr;
    if (OpenChildWindow<T>(area, window)) {
        // An existing window skips this, so its category and row stay as the user left them.
        window->openOn(request);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            sub->showMaximized();
    }
    return window;
}

} // namespace

TTaiZhang_ZhengShuManage_Form* ShowZhengShuManage(QMdiArea* area, const TParaPack& request)
{
    return showRegister<TTaiZhang_ZhengShuManage_Form>(area, request);
}

TTaiZhang_ZhengShuManage_Form* ShowBiaoZhunManage(QMdiArea* area, const TParaPack& request)
{
    return showRegister<TTaiZhang_BiaoZhunManage_Form>(area, request);
}

void RegisterCertificateCommands(CommandHost& host)
{
    host.registerCommand(QStringLiteral("证书管理"),
                         [](CommandHost& h, const TParaPack& request) { ShowZhengShuManage(h.mdiArea(), request); });
    host.registerCommand(QStringLiteral("标准管理"),
                         [](CommandHost& h, const TParaPack& request) { ShowBiaoZhunManage(h.mdiArea(), request); });
}

} // namespace tarvex
