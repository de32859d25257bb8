#include "app/desktop/FileDialogColumns.h"

#include "app/desktop/ScreenPlacement.h"

#include <QAbstractItemModel>
#include <QFileDialog>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace {

// The dialog grows, within its screen, until every column shows whole.
void Widen(QFileDialog& dialog, QTreeView& details)
{
    const QHeaderView& header = *details.header();
    int needed = 0;
    for (int column = 0; column < header.count(); ++column) {
        if (!header.isSectionHidden(column))
            needed += std::max(header.sectionSizeHint(column),
                               static_cast<const QAbstractItemView&>(details).sizeHintForColumn(column));
    }
    if (details.verticalScrollBar() != nullptr && details.verticalScrollBar()->isVisible())
        needed += details.verticalScrollBar()->width();
    const int missing = needed - details.viewport()->width();
    if (missing <= 0)
        return;
    const int room = ScreenPlacement::AvailableGeometry(&dialog).width();
    dialog.resize(std::min(dialog.width() + missing, room), dialog.height());
}

} // namespace

void FileDialogColumns::ShowWhole(QFileDialog& dialog)
{
    // Only the widget-drawn dialog has a detail view of its own.
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (details == nullptr || details->header() == nullptr)
        return;
    QHeaderView& header = *details->header();
    // Followed as the folder's rows come in.
    header.setStretchLastSection(false);
    header.setSectionResizeMode(QHeaderView::ResizeToContents);
    header.setSectionResizeMode(0, QHeaderView::Stretch);
    QAbstractItemModel* files = details->model();
    if (files == nullptr)
        return;
    const QPointer<QFileDialog> shown(&dialog);
    const QPointer<QTreeView> view(details);
    // The folder's rows come in after the dialog opened, in batches.
    const auto widenLater = [shown, view] {
        // Once the rows are laid out.
        QTimer::singleShot(0, shown, [shown, view] {
            if (!shown.isNull() && !view.isNull() && shown->isVisible())
                Widen(*shown, *view);
        });
    };
    QObject::connect(files, &QAbstractItemModel::rowsInserted, &dialog, widenLater);
    QObject::connect(files, &QAbstractItemModel::layoutChanged, &dialog, widenLater);
    QObject::connect(files, &QAbstractItemModel::dataChanged, &dialog, widenLater);
}
