/*
 * Loads the splash picture from the logo folder and otherwise paints a substitute of fixed size.
 */
#include "app/servers/SplashPicture.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

namespace SplashPicture {

QImage Load(const std::filesystem::path& logoFolder)
{
    QImage picture;
    // An empty folder skips the load, since the joined path would be the bare file name, looked up
    // in the working directory.
    if (!logoFolder.empty() && picture.load(QString::fromStdString((logoFolder / kFileName).string())))
        return picture;
    return BuiltIn();
}

QImage BuiltIn()
{
    QImage picture(kBuiltInWidth, kBuiltInHeight, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient background(0, 0, 0, kBuiltInHeight);
    background.setColorAt(0.0, QColor(16, 40, 72));
    background.setColorAt(1.0, QColor(4, 12, 28));
    painter.fillRect(picture.rect(), background);
    painter.setPen(QColor(230, 236, 244));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(kBuiltInHeight / 6);
    font.setBold(true);
    painter.setFont(font);
    // The rectangle loses 300 / 4 = 75 pixels at the bottom, so the text is centred near 112
    // instead of 150.
    painter.drawText(picture.rect().adjusted(0, 0, 0, -kBuiltInHeight / 4), Qt::AlignCenter,
                     QStringLiteral("Zentavial"));
    return picture;
}

} // namespace SplashPicture
