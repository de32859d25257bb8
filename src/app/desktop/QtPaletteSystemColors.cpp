/*
 * Turns Windows display element numbers and COLORREF values into roles of the application's Qt
 * palette, and back. One table drives both directions. Setting starts from the current palette,
 * overwrites the roles of the elements passed in and installs the result, so other roles keep
 * their colours. Reading takes the first table row for an element and packs its colour again.
 * Without a GUI application, setting logs an error and reading returns false.
 */
#include "app/desktop/QtPaletteSystemColors.h"

#include "SystemUtilities/CQORLog.h"

#include <QColor>
#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <array>

namespace {

struct ElementRole {
    int32_t element;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The roles Qt's own Windows palette takes from the display elements.
constexpr std::array<ElementRole, 19> kElementRoles = {{
    {5, QPalette::All, QPalette::Base}, // window
    {8, QPalette::All, QPalette::Text}, // window text
    {8, QPalette::All, QPalette::WindowText},
    {15, QPalette::All, QPalette::Window}, // button face
    {15, QPalette::All, QPalette::Button},
    {18, QPalette::All, QPalette::ButtonText}, // button text
    {20, QPalette::All, QPalette::Light},      // button highlight
    {22, QPalette::All, QPalette::Midlight},   // 3-D light
    {16, QPalette::All, QPalette::Dark},       // button shadow
    {16, QPalette::All, QPalette::Mid},
    {21, QPalette::All, QPalette::Shadow},    // 3-D dark shadow
    {13, QPalette::All, QPalette::Highlight}, // selection
    {14, QPalette::All, QPalette::HighlightedText},
    {24, QPalette::All, QPalette::ToolTipBase}, // info window
    {23, QPalette::All, QPalette::ToolTipText}, // info text
    {26, QPalette::All, QPalette::Link},        // hot tracking
    {17, QPalette::Disabled, QPalette::Text},   // gray text
    {17, QPalette::Disabled, QPalette::WindowText},
    {17, QPalette::Disabled, QPalette::ButtonText},
}};

// A COLORREF holds red in its lowest byte, then green, then blue: 0x00FF8000 gives red 0, green
// 128, blue 255.
QColor FromColorRef(uint32_t color)
{
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

} // namespace

QPalette QtPaletteSystemColors::BuildPalette(QPalette palette, std::span<const int32_t> elements,
                                             std::span<const uint32_t> colors)
{
    // In table order, so that the disabled texts come after the whole groups.
    const std::size_t count = std::min(elements.size(), colors.size());
    for (const ElementRole& entry : kElementRoles) {
        // When an element is listed twice, its last colour wins. Entries beyond the shorter span
        // are ignored.
        for (std::size_t i = 0; i < count; ++i) {
            if (entry.element == elements[i])
                palette.setColor(entry.group, entry.role, FromColorRef(colors[i]));
        }
    }
    return palette;
}

void QtPaletteSystemColors::SetSysColors(std::span<const int32_t> elements, std::span<const uint32_t> colors)
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        CQORLog::AddLog("No GUI application to take the colours", CQORLog::kReportError,
                        "QtPaletteSystemColors::SetSysColors");
        return;
    }
    QGuiApplication::setPalette(BuildPalette(QGuiApplication::palette(), elements, colors));
}

bool QtPaletteSystemColors::ColorOf(const QPalette& palette, int32_t element, uint32_t& color)
{
    // The first matching row decides, so element 8 is read from Text and its WindowText row is not
    // consulted.
    for (const ElementRole& entry : kElementRoles) {
        if (entry.element != element)
            continue;
        // All names every group at once and cannot be read from, so Active stands in for it.
        // Element 17 is read from the Disabled group.
        const QColor shown = palette.color(entry.group == QPalette::All ? QPalette::Active : entry.group, entry.role);
        color = static_cast<uint32_t>(shown.red()) | (static_cast<uint32_t>(shown.green()) << 8)
            | (static_cast<uint32_t>(shown.blue()) << 16);
        return true;
    }
    // For an element without a row, color keeps the value the caller gave it.
    return false;
}

bool QtPaletteSystemColors::GetSysColor(int32_t element, uint32_t& color) const
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
    return ColorOf(QGuiApplication::palette(), element, color);
}
