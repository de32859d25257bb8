#include "frame/windows/CZentavialDoc.h"

#include <algorithm>

CZentavialDoc::CZentavialDoc(QObject* owner)
    : QObject(owner)
{}

void CZentavialDoc::AddView(CZentavialView* view, QObject& viewObject)
{
    _views.push_back(view);
    // Only the address is compared once the view is going: its parts are gone.
    QObject::connect(&viewObject, &QObject::destroyed, this, [this, view] { RemoveView(view); });
}

void CZentavialDoc::RemoveView(const CZentavialView* view)
{
    _views.erase(std::remove(_views.begin(), _views.end(), view), _views.end());
    if (_views.empty())
        deleteLater();
}
