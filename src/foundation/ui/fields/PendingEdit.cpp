/*
 * Finds a view's open cell editor by scanning the viewport's direct children, then closes it
 * through the delegate's own signals, writing the value first for a commit and skipping that for a
 * revert.
 */
#include "foundation/ui/fields/PendingEdit.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>

namespace tarvex {

QWidget* OpenCellEditor(const QAbstractItemView* view)
{
    if (!view)
        return nullptr;
    const auto children = view->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : children)
        if (!w->isHidden())
            return w;
    return nullptr;
}

bool CommitPendingEdit(QAbstractItemView* view)
{
    QWidget* editor = OpenCellEditor(view);
    if (!editor)
        return true;
    QAbstractItemDelegate* delegate = view->itemDelegateForIndex(view->currentIndex());
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    // A refused close leaves the same widget visible and gives false; an accepted one has already
    // hidden it.
    return OpenCellEditor(view) != editor;
}

void RevertPendingEdit(QAbstractItemView* view)
{
    if (QWidget* editor = OpenCellEditor(view)) {
        QAbstractItemDelegate* delegate = view->itemDelegateForIndex(view->currentIndex());
        emit delegate->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    }
}

} // namespace tarvex
