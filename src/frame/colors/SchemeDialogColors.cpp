/*
 * Gives dialogs a palette built from the scheme's Windows items. Apply marks a widget and colours
 * it; Reapply finds the marked widgets again and recolours them. The palette holds copies of the
 * colours, so Reapply has to run after a scheme change.
 */
#include "frame/colors/SchemeDialogColors.h"

#include "frame/colors/CZentavialColorSchemes.h"
#include "frame/colors/ColorContrast.h"
#include "frame/colors/ColorItemHandle.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace {

constexpr const char* kFollowsScheme = "followsColourScheme";

QColor Item(std::u16string_view name) { return ColorItemHandle(name).ToQColor(); }

// A text item kept legible on the face it is drawn on.
QColor TextOn(std::u16string_view text, std::u16string_view face)
{
    // Only the returned value is mended; the store's item keeps its colour.
    return ColorItemHandle::ToQColor(
        ColorContrast::MendedOn(ColorItemHandle(text).Color(), ColorItemHandle(face).Color()));
}

QPalette SchemePalette(QPalette palette)
{
    const auto all
        = [&palette](QPalette::ColorRole role, const QColor& color) { palette.setColor(QPalette::All, role, color); };
    all(QPalette::Window, Item(u"Windows.BtnFace"));
    // The scheme's text pairs match WindowText with Window, not with BtnFace, so its legibility on
    // this face has to be settled here.
    all(QPalette::WindowText, TextOn(u"Windows.WindowText", u"Windows.BtnFace"));
    all(QPalette::Button, Item(u"Windows.BtnFace"));
    all(QPalette::ButtonText, TextOn(u"Windows.BtnText", u"Windows.BtnFace"));
    all(QPalette::Base, Item(u"Windows.Window"));
    all(QPalette::Text, TextOn(u"Windows.WindowText", u"Windows.Window"));
    all(QPalette::Light, Item(u"Windows.BtnHighlight"));
    all(QPalette::Midlight, Item(u"Windows.3dLight"));
    all(QPalette::Dark, Item(u"Windows.BtnShadow"));
    all(QPalette::Mid, Item(u"Windows.BtnShadow"));
    all(QPalette::Shadow, Item(u"Windows.3dDrkShadow"));
    all(QPalette::Highlight, Item(u"Windows.HighLight"));
    all(QPalette::HighlightedText, TextOn(u"Windows.HighLightText", u"Windows.HighLight"));
    all(QPalette::ToolTipBase, Item(u"Windows.InfoBk"));
    all(QPalette::ToolTipText, TextOn(u"Windows.InfoText", u"Windows.InfoBk"));
    return palette;
}

} // namespace

void SchemeDialogColors::Apply(QWidget& box)
{
    // Marked before the early return, so a box made while no items are live is still found by a
    // later Reapply.
    box.setProperty(kFollowsScheme, true);
    if (GetColorSchemes().LiveItemCount() == 0)
        return;
    box.setPalette(SchemePalette(box.palette()));
}

void SchemeDialogColors::Reapply()
{
    // Only top-level widgets are visited; a marked child widget is not recoloured by itself. A
    // widget without the property reads as false.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->property(kFollowsScheme).toBool())
            Apply(*widget);
    }
}
