/*
 * Registers the two registers and their dialogs as named screens. A screen has a function that
 * builds its widget and, for the documents variants, a second one that takes the built widget and
 * moves it to a record with documents. The registers and the modify dialogs read the main database
 * while they are built, so what they show depends on its contents.
 */
#include "certificates/ui/CertificateScreens.h"

#include "certificates/ui/TAdd_Basal_Form.h"
#include "certificates/ui/TTaiZhang_BiaoZhunManage_Form.h"
#include "certificates/ui/TTaiZhang_ZhengShuManage_Form.h"
#include "documents/ui/CatalogTreeView.h"
#include "documents/ui/TAdd_FileManage_Form.h"
#include "foundation/ui/windows/ScreenCatalog.h"

#include <QLineEdit>
#include <QTabWidget>

namespace tarvex {

namespace {

// The key of a record of the register that has documents, in a category, or 0.
int recordWithDocuments(const TwinRegisterDef& def)
{
    // CatalogID in the files table holds the key of the owning record, not a category. The IN
    // clause drops documents whose owner is not in the register, and MIN over no rows is NULL,
    // which toInt turns into 0.
    return ScalarValue(MainDatabase(),
                       QStringLiteral("SELECT MIN(CatalogID) FROM %1 WHERE CatalogID IN (SELECT %2 FROM %3)")
                           .arg(def.files->table, def.key, def.table))
        .toInt();
}

std::function<QWidget*()> makeRegister(bool standard)
{
    return [standard]() -> QWidget* {
        auto* w = standard ? new TTaiZhang_BiaoZhunManage_Form : new TTaiZhang_ZhengShuManage_Form;
        // An empty request selects the root category and asks for no particular record.
        w->openOn(TParaPack{});
        return w;
    };
}

// On a record with documents, in its category, with the documents page shown.
std::function<void(QWidget*)> showDocuments(bool standard)
{
    return [standard](QWidget* widget) {
        // The cast holds for both registers because the standards window derives from the
        // certificate one.
        auto* w = static_cast<TTaiZhang_ZhengShuManage_Form*>(widget);
        const TwinRegisterDef& def = standard ? StandardRegister() : CertificateRegister();
        const int key = recordWithDocuments(def);
        // Here CatalogID is the record's category. With no record the key is 0, and a category of
        // 0 makes openOn fall back to the root.
        const int catalog =
            ScalarValue(MainDatabase(),
                        QStringLiteral("SELECT CatalogID FROM %1 WHERE %2 = :k").arg(def.table, def.key),
                        {{QStringLiteral(":k"), key}})
                .toInt();
        w->openOn(TParaPack{key, catalog});
        // Page 1 is the documents page, as the register adds its history page first.
        w->pages()->setCurrentIndex(1);
    };
}

} // namespace

void RegisterCertificateScreens()
{
    const QSize size(1366, 768);
    AddScreen({QStringLiteral("certificates_register"), makeRegister(false), size, {}});
    AddScreen({QStringLiteral("certificates_register_documents"), makeRegister(false), size, showDocuments(false)});
    AddScreen({QStringLiteral("standards_register"), makeRegister(true), size, {}});
    AddScreen({QStringLiteral("standards_register_documents"), makeRegister(true), size, showDocuments(true)});
    // The last argument means different things by mode: for Add it is the category that receives
    // new records, for Modify the key of the record to read. The 2 here and the 1 below are
    // therefore not comparable.
    AddScreen({QStringLiteral("certificates_add"),
               [] { return new TAdd_Basal_Form(CertificateRegister(), TAdd_Basal_Form::Mode::Add, 2); },
               QSize(),
               {}});
    AddScreen({QStringLiteral("certificates_modify"),
               [] { return new TAdd_Basal_Form(CertificateRegister(), TAdd_Basal_Form::Mode::Modify, 1); },
               QSize(),
               {}});
    AddScreen({QStringLiteral("standards_add"),
               [] { return new TAdd_Basal_Form(StandardRegister(), TAdd_Basal_Form::Mode::Add, 1); },
               QSize(),
               {}});
    AddScreen({QStringLiteral("standards_modify"),
               [] { return new TAdd_Basal_Form(StandardRegister(), TAdd_Basal_Form::Mode::Modify, 1); },
               QSize(),
               {}});
    AddScreen({QStringLiteral("certificates_add_file"),
               [] {
                   auto* d =
                       new TAdd_FileManage_Form(CertificateFileTable(), 1, nullptr, CertificateRegister().fileClass);
                   d->pathBox()->setText(QStringLiteral("/home/zhang/扫描/计量授权证书.pdf"));
                   d->nameBox()->setText(QStringLiteral("计量授权证书"));
                   return d;
               },
               QSize(),
               {}});
}

} // namespace tarvex
