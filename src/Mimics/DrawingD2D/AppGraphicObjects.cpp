/*
 * Runs the start-up check and fills the shared picture map. The constructor asks the caller's
 * check, or CanPaint when none is given, and goes on to the font substitutes and the padlock only
 * when painting works. A missing padlock picture is no failure: the null key then just stays out
 * of the map.
 */
#include "Mimics/DrawingD2D/AppGraphicObjects.h"

#include "Mimics/DrawingD2D/D2DBitmap.h"
#include "Mimics/DrawingD2D/FontResolver.h"

#include <QColor>
#include <QMessageBox>
#include <QPaintEngine>
#include <QPainter>
#include <QString>

#include <cstdlib>

namespace Drawing::Windows {

namespace {

constexpr uint32_t kLockResourceId = 331;

void ShowFailureAndExit(const char16_t* message, int exitCode)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Error"), QString::fromUtf16(message), QMessageBox::Ok);
    box.exec();
    std::exit(exitCode);
}

} // namespace

AppGraphicObjects::AppGraphicObjects(StartFailureHandler onStartFailure, PaintCheck paintCheck)
{
    const bool canPaint = paintCheck ? paintCheck() : CanPaint();
    if (!canPaint) {
        if (onStartFailure)
            onStartFailure(kNoPaintEngineMessage, kNoPaintEngineExitCode);
        else
            ShowFailureAndExit(kNoPaintEngineMessage, kNoPaintEngineExitCode);
        // Reached only when the handler returns: the object then exists without font substitutes
        // and with an empty picture map.
        return;
    }

    InstallFontSubstitutes();

    QImage padlock;
    if (SUCCEEDED(LoadPngResourceImage(kLockResourceId, padlock)))
        _sharedTextures[nullptr] = padlock;
}

bool AppGraphicObjects::CanPaint()
{
    QImage probe(8, 8, QImage::Format_ARGB32_Premultiplied);
    if (probe.isNull())
        return false;
    probe.fill(Qt::transparent);
    QPainter painter;
    if (!painter.begin(&probe))
        return false;
    const bool raster = painter.paintEngine() != nullptr && painter.paintEngine()->type() == QPaintEngine::Raster;
    painter.fillRect(QRect(2, 2, 4, 4), QColor(255, 0, 0));
    painter.end();
    // The filled square covers pixels 2 to 5 both ways, so (3, 3) must be opaque red while (0, 0)
    // must still be transparent.
    return raster && probe.pixel(3, 3) == qRgb(255, 0, 0) && probe.pixel(0, 0) == 0;
}

} // namespace Drawing::Windows
