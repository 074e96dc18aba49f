/*
 * Asks whether to reread a record when its record set reports a change made elsewhere.
 */
#include "foundation/ui/dialogs/ChangedElsewherePrompt.h"

#include "foundation/records/RecordSet.h"
#include "foundation/ui/dialogs/MessageBoxes.h"

namespace tarvex {

const char* ChangedElsewhereQuestion()
{
    return "该记录已被其他用户修改或删除，您的修改未保存。\n是否重新读取该记录？";
}

void AskToReloadWhenChangedElsewhere(RecordSet* rs, QObject* context)
{
    QObject::connect(rs, &RecordSet::changedElsewhere, context, [rs] {
        if (!AskYesNo(QString::fromUtf8(ChangedElsewhereQuestion())))
            return;
        // The key is read while the edited row is still current, before cancel() and open().
        const QVariant key = rs->currentKey();
        rs->cancel();
        rs->open(key);
    });
}

} // namespace tarvex
