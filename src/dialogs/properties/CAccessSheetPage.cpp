/*
 * Decides whether a page may be edited and builds its controls on the first show event, then
 * disables every descendant widget if the level check in IsEditable fails; later shows only pass
 * the event to QWidget.
 */
#include "dialogs/properties/CAccessSheetPage.h"

#include <QShowEvent>
#include <iterator>
#include <utility>

CAccessSheetPage::CAccessSheetPage(QString caption, int32_t protectedAction, const RequiredLevelTable& levels,
                                   QWidget* parent)
    : QWidget(parent)
    , _caption(std::move(caption))
    , _protectedAction(protectedAction)
    , _levels(levels)
{}

bool CAccessSheetPage::IsEditable() const
{
    // An action outside the table makes the page read-only.
    if (_protectedAction < 0 || _protectedAction >= static_cast<int32_t>(std::size(_levels.levels))) {
        return false;
    }
    // A required 500 admits user level 300 but not 600; equal levels pass.
    return _levels.levels[_protectedAction] >= _userLevel;
}

void CAccessSheetPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (_built) {
        return;
    }
    _built = true;
    BuildControls();
    // Children made while the page is being shown miss its showing; those
    // the page hid on purpose stay hidden.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!(child->testAttribute(Qt::WA_WState_ExplicitShowHide) && child->isHidden()))
            child->show();
    }
    if (!IsEditable()) {
        for (QWidget* child : findChildren<QWidget*>()) {
            child->setEnabled(false);
        }
        _readOnly = true;
    }
}
