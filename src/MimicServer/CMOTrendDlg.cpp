/*
 * Lets the user pick a new start or end for a trend window in a modal dialog, and shows the trend
 * area's warnings and questions. Times travel as calendar readings, and the dialog carries them
 * through QDateTime in UTC so that no time zone alters their fields. The functions at the end give
 * up if the owner is gone, then create their box on the heap and hand it to one shared runner,
 * which executes it, closes it when the owner goes and deletes it. A result is therefore copied
 * out of the dialog before the runner returns.
 */
#include "MimicServer/CMOTrendDlg.h"

#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMOTrendTime.h"
#include "MimicServer/MimicTrendTypes.h"
#include "Mimics/DrawingD2D/WindowsElements/StationDateFormat.h"
#include "platform/LogFont.h"
#include "platform/QtPlatform/QtLogFont.h"
#include "platform/Utf.h"

#include <QApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>

namespace {

QString Text(int32_t id)
{
    CMOClientEditorInterface facade;
    return QString::fromStdU16String(facade.GetText(id));
}

// A reading's calendar fields, no zone applied.
QDateTime FieldsOf(std::chrono::local_seconds reading)
{
    return QDateTime::fromSecsSinceEpoch(reading.time_since_epoch().count(), Qt::UTC);
}

// Takes the first character that is not a letter, so "dd.MM.yyyy" gives ".". A format of letters
// alone, or an empty one, gives an empty string.
QString FirstSeparator(const QString& format)
{
    for (const QChar c : format) {
        if (!c.isLetter())
            return QString(c);
    }
    return QString();
}

} // namespace

QLocaleFormats TrendFormatsOf(const QString& dateFormat, const QString& timeFormat)
{
    QLocaleFormats formats;
    const qsizetype day = dateFormat.indexOf(u'd');
    const qsizetype month = dateFormat.indexOf(u'M');
    const qsizetype year = dateFormat.indexOf(u'y');
    // The order follows from where the first d, M and y stand, -1 meaning absent. "M/d/yy" has
    // month 0, day 2, year 5 and gives 0; "dd.MM.yyyy" has day 0, month 3, year 6 and gives 1;
    // "yyyy-MM-dd" passes neither test and gives 2.
    if (month >= 0 && day >= 0 && month < day && (year < 0 || month < year))
        formats.order = 0;
    else if (day >= 0 && (month < 0 || day < month) && (year < 0 || day < year))
        formats.order = 1;
    else
        formats.order = 2;
    const QString dateSeparator = FirstSeparator(dateFormat);
    const QString timeSeparator = FirstSeparator(timeFormat);
    // Without a separator in the format, the default of QLocaleFormats stays.
    if (!dateSeparator.isEmpty())
        formats.dateSeparator = dateSeparator.toStdString();
    if (!timeSeparator.isEmpty())
        formats.timeSeparator = timeSeparator.toStdString();
    return formats;
}

QLocaleFormats SystemTrendFormats()
{
    const QLocale locale = QLocale::system();
    return TrendFormatsOf(locale.dateFormat(QLocale::ShortFormat), locale.timeFormat(QLocale::ShortFormat));
}

// Tenths of a point: 96 dpi gives 80, which is 8 pt, and 120 dpi gives 70, which is 7 pt.
int32_t CMOTrendDlg::FontSizeFor(int32_t logicalDpi) { return logicalDpi < 111 ? 80 : 70; }

QString CMOTrendDlg::CaptionFor(int32_t mode)
{
    if (mode == 1)
        return Text(10421);
    if (mode == 2)
        return Text(10422);
    return QStringLiteral("Unknown window");
}

CMOTrendDlg::CMOTrendDlg(const TrendWindowRequest& request, QWidget* parent)
    : QDialog(parent)
    , _offered(request.offered)
    , _chosen(request.proposed)
{
    setWindowTitle(CaptionFor(request.mode));
    CMOClientEditorInterface facade;
    const int32_t size = FontSizeFor(facade.GetLogPixels());
    platform::LogFont made{};
    if (facade.CreateDialogFont(made, size)) {
        setFont(platform::ToQFont(made));
    } else {
        QFont font(QStringLiteral("MS Sans Serif"));
        // The size is in tenths, so 80 becomes 8.0 points.
        font.setPointSizeF(size / 10.0);
        setFont(font);
    }

    auto* layout = new QGridLayout(this);
    auto* available = new QLabel(Text(request.labelText), this);
    const std::string offeredDate = CMOTrendTime::Format(request.dateFormat, request.offered);
    const std::string offeredTime = CMOTrendTime::Format(request.timeFormat, request.offered);
    layout->addWidget(available, 0, 0);
    layout->addWidget(new QLabel(QString::fromStdString(offeredDate), this), 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("->"), this), 0, 2);
    layout->addWidget(new QLabel(QString::fromStdString(offeredTime), this), 0, 3);
    layout->addWidget(new QLabel(Text(10423), this), 1, 0);
    _date = new QDateEdit(FieldsOf(request.proposed).date(), this);
    _date->setObjectName(QStringLiteral("date"));
    // Read as the offered date beside it, not in the locale's words.
    _date->setDisplayFormat(
        Drawing::Windows::StationDateFormat::DisplayFormatOf(platform::ToUtf16(request.dateFormat)));
    _date->setAlignment(Qt::AlignRight);
    layout->addWidget(_date, 1, 1, 1, 3);
    layout->addWidget(new QLabel(Text(10424), this), 2, 0);
    _time = new QTimeEdit(FieldsOf(request.proposed).time(), this);
    _time->setObjectName(QStringLiteral("time"));
    // The time editor is fixed to 24 hours with seconds, whatever request.timeFormat says; that
    // format shapes just the offered time's label.
    _time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    _time->setAlignment(Qt::AlignRight);
    layout->addWidget(_time, 2, 1, 1, 3);
    _ok = new QPushButton(Text(10401), this);
    _ok->setDefault(true);
    _offeredButton = new QPushButton(Text(request.labelText), this);
    auto* cancel = new QPushButton(Text(10402), this);
    layout->addWidget(_ok, 3, 0);
    layout->addWidget(_offeredButton, 3, 1, 1, 2);
    layout->addWidget(cancel, 3, 3);
    // The editors are copied into _chosen before the dialog closes, because Chosen() reads the
    // members and not the editors.
    connect(_ok, &QPushButton::clicked, this, [this] {
        TakeEdited();
        accept();
    });
    connect(_offeredButton, &QPushButton::clicked, this, [this] {
        TakeOffered();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Placed relative to the anchor: with an anchor of (600, 400) a start dialog opens at (550,
    // 250) and an end dialog at (400, 250). Other modes leave the place to Qt.
    if (request.mode == 1)
        move(request.anchorX - 50, request.anchorY - 150);
    else if (request.mode == 2)
        move(request.anchorX - 200, request.anchorY - 150);
}

void CMOTrendDlg::TakeEdited()
{
    // The inverse of FieldsOf, so it must use UTC too. In local time a reading in the hour skipped
    // by a daylight-saving change would come back shifted.
    const QDateTime chosen(_date->date(), _time->time(), Qt::UTC);
    _offeredTaken = false;
    _chosen = std::chrono::local_seconds{std::chrono::seconds{chosen.toSecsSinceEpoch()}};
}

void CMOTrendDlg::TakeOffered()
{
    // The flag makes Chosen() answer Offered() instead of a reading; _chosen and both editors are
    // set to match it.
    _offeredTaken = true;
    _chosen = _offered;
    const QDateTime offered = FieldsOf(_offered);
    _date->setDate(offered.date());
    _time->setTime(offered.time());
}

namespace {

// Runs a box closed with its owner. Heap held: the window it opens over may
// go too, and takes it along. After it closes, nothing of the owner is read.
template <typename Box>
int RunOwnedBox(Box* box, const PageBoxes::Watch& owner, const std::function<void(Box&)>& taken = {})
{
    // Becomes null when the box is destroyed during exec(), as happens when its parent window is
    // deleted. The callback holds this pointer and not the raw one, so a late call does nothing.
    const QPointer<Box> open(box);
    const std::shared_ptr<void> hold = owner.OnGone([open] {
        if (open)
            open->reject();
    });
    const int result = box->exec();
    // The parent has already deleted the box, so it must be neither read nor deleted here.
    if (!open)
        return QDialog::Rejected;
    // Runs before the delete and whatever the result was, so after Cancel as well.
    if (!owner.Gone() && taken)
        taken(*box);
    delete box;
    // An owner that went meanwhile turns even an accepted box into a rejected one.
    return owner.Gone() ? QDialog::Rejected : result;
}

} // namespace

std::optional<TrendWindowChoice> RunTrendWindowDialog(const TrendWindowRequest& request, const PageBoxes::Watch& owner)
{
    if (owner.Gone())
        return std::nullopt;
    std::optional<TrendWindowChoice> chosen;
    const int result = RunOwnedBox<CMOTrendDlg>(new CMOTrendDlg(request, QApplication::activeWindow()), owner,
                                                [&chosen](CMOTrendDlg& dialog) { chosen = dialog.Chosen(); });
    // This test is needed although chosen is filled: the callback has run for a cancelled dialog
    // too.
    if (result != QDialog::Accepted)
        return std::nullopt;
    return chosen;
}

void ShowTrendWindowMessage(int32_t textId, const PageBoxes::Watch& owner)
{
    if (owner.Gone())
        return;
    QString text = Text(textId);
    // The text may hold a backslash followed by an n as two characters; they become a real line
    // break.
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    RunOwnedBox<QMessageBox>(
        new QMessageBox(QMessageBox::Warning, QString(), text, QMessageBox::Ok, QApplication::activeWindow()), owner);
}

bool ShowTrendAreaPrompt(const TrendAreaMessage& message, const std::u16string& text, const PageBoxes::Watch& owner)
{
    if (owner.Gone())
        return false;
    const QString shown = QString::fromStdU16String(text);
    if (!message.yesNo) {
        RunOwnedBox<QMessageBox>(
            new QMessageBox(QMessageBox::Warning, QString(), shown, QMessageBox::Ok, QApplication::activeWindow()),
            owner);
        return false;
    }
    auto* box = new QMessageBox(QMessageBox::Question, QString(), shown, QMessageBox::Yes | QMessageBox::No,
                                QApplication::activeWindow());
    // A box closed with its owner returns Rejected, which is not Yes, so the question counts as
    // answered No.
    return RunOwnedBox<QMessageBox>(box, owner) == QMessageBox::Yes;
}
