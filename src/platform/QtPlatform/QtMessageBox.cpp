#include "platform/QtPlatform/QtMessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QThread>

namespace platform {

namespace {

constexpr unsigned kButtonBits = 0x0F;
constexpr unsigned kIconBits = 0xF0;
constexpr unsigned kMbOkCancel = 0x1;
constexpr unsigned kMbYesNoCancel = 0x3;
constexpr unsigned kMbRetryCancel = 0x5;
// A longer text (a list of settings, one a line) shows its first lines and
// the whole of it as the box's scrolled detail: the box and its buttons stay
// on the screen.
constexpr qsizetype kMaxShownLines = 12;

QMessageBox::StandardButtons ButtonsOf(unsigned style)
{
    switch (style & kButtonBits) {
    case kMbOkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case kMbAbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case kMbYesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case kMbYesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case kMbRetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon IconOf(unsigned style)
{
    switch (style & kIconBits) {
    case kMbIconError:
        return QMessageBox::Critical;
    case kMbIconQuestion:
        return QMessageBox::Question;
    case kMbIconExclamation:
        return QMessageBox::Warning;
    case kMbIconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int AnswerOf(int button)
{
    switch (button) {
    case QMessageBox::Ok:
        return kIdOk;
    case QMessageBox::Abort:
        return kIdAbort;
    case QMessageBox::Retry:
        return kIdRetry;
    case QMessageBox::Ignore:
        return kIdIgnore;
    case QMessageBox::Yes:
        return kIdYes;
    case QMessageBox::No:
        return kIdNo;
    default:
        return kIdCancel;
    }
}

int RunModal(const QString& text, unsigned style)
{
    // On the heap: the window it opens over may go while it waits, and
    // takes its children with it.
    const QPointer<QMessageBox> box = new QMessageBox(IconOf(style), QApplication::applicationDisplayName(), QString(),
                                                      ButtonsOf(style), QApplication::activeWindow());
    // Texts come from servers and operators: never read as markup.
    box->setTextFormat(Qt::PlainText);
    const QString whole = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = whole.split(u'\n');
    if (lines.size() > kMaxShownLines) {
        box->setText(lines.mid(0, kMaxShownLines - 1).join(u'\n') + QStringLiteral("\n..."));
        box->setDetailedText(whole);
    } else {
        box->setText(whole);
    }
    const int button = box->exec();
    if (box.isNull())
        return kIdCancel;
    delete box.data();
    return AnswerOf(button);
}

} // namespace

int QtMessageBox::Show(std::u16string_view text, unsigned style)
{
    QApplication* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (application == nullptr)
        return kIdCancel;
    const QString message = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    if (QThread::currentThread() == application->thread())
        return RunModal(message, style);
    int answer = kIdCancel;
    QMetaObject::invokeMethod(
        application, [&answer, &message, style] { answer = RunModal(message, style); }, Qt::BlockingQueuedConnection);
    return answer;
}

} // namespace platform
