#pragma once

#include "dialogs/properties/SheetControls.h"

#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

// How the page tests reach a property page's controls and type into them.
namespace PageControls {

// The page's control made with dialog id id, or null.
template <class T = QWidget>
T* Control(const QWidget& page, int id)
{
    return page.findChild<T*>(SheetControls::ControlName(id));
}

// Replaces the edit's text as an operator does: select all, delete, type.
inline void Retype(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

} // namespace PageControls
