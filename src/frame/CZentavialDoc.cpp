/*
 * Keeps the views attached to a document and ties its lifetime to them: each view's destroyed
 * signal takes it off the list, and an empty list schedules the document's deletion.
 */
#include "frame/CZentavialDoc.h"

#include "frame/CZentavialView.h"

#include <algorithm>

CZentavialDoc::CZentavialDoc(QObject* owner)
    : QObject(owner)
{
}

void CZentavialDoc::AddView(CZentavialView* view)
{
    _views.push_back(view);
    QObject::connect(view, &QObject::destroyed, this, [this](QObject* gone) { RemoveView(gone); });
}

void CZentavialDoc::RemoveView(QObject* view)
{
    // The signal comes from QObject's destructor, when the view's own part is already gone, so
    // pointers are compared and never used.
    _views.erase(std::remove_if(_views.begin(), _views.end(),
                                [view](const CZentavialView* held) { return static_cast<const QObject*>(held) == view; }),
                 _views.end());
    if (_views.empty())
        deleteLater();
}
