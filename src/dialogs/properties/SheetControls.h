#pragma once

#include <QString>

#include <cstdint>

class QAbstractButton;
class QCheckBox;
class QColor;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class ISheetChoosers;

// What the sheet's pages share in building and reading their controls:
// controls are named "c<id>" after their dialog control ids.
namespace SheetControls {

QString ControlName(int id);
QCheckBox* Check(QWidget* parent, int id, const QString& caption, int32_t value);
QRadioButton* Radio(QWidget* parent, int id, const QString& caption);
QLabel* Label(QWidget* parent, int id, const QString& caption);
// Digits only; typing stops at maxLength characters (0: no limit), a
// longer text given stays for the page's length check.
QLineEdit* DigitsEdit(QWidget* parent, int id, const QString& text, int maxLength);
// Typing stops at maxLength characters; a longer text already in the edit
// stays whole (for the page's length check) until the operator shortens it.
void KeepLongerText(QLineEdit* edit, int maxLength);
// A control by id among the page's children; null when it has none.
QWidget* Find(const QWidget* page, int id);
void Enable(const QWidget* page, int id, bool enabled);
void Show(const QWidget* page, int id, bool shown);
bool IsChecked(const QWidget* page, int id);
// The ordinary decimal conversion: an optional sign and the leading digits;
// nothing numeric gives 0. Saturates at the 32-bit range.
int32_t ToInt(const QString& text);
QColor FromColorRef(uint32_t color);
uint32_t ToColorRef(const QColor& color);
// A 40 x 20 sample that PaintSwatch fills with a colour.
QLabel* Swatch(QWidget* parent, int id);
// Shows color (a COLORREF) on swatch, when there is one.
void PaintSwatch(QLabel* swatch, uint32_t color);
// "&Color": the chooser asked over owner; another colour chosen is kept in
// color and painted on swatch.
QPushButton* ColourButton(QWidget* parent, int id, QWidget* owner, ISheetChoosers& choosers, uint32_t& color,
                          QLabel* swatch);

} // namespace SheetControls
