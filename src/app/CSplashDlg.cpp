/*
 * Shows start-up progress while a worker thread runs the server initialisation sequence. The
 * constructor lays out the widgets and builds the hooks through which the sequence reports; Start
 * checks the screen, then starts the worker and a refresh timer. Hooks that touch widgets or the
 * main frame are queued to the GUI thread, while logging and sleeping stay on the calling thread.
 * The timer notices the done flag, joins the worker and hands over to the completion service. Quit
 * and the destructor instead cancel the sequence, wake a sleeping worker and join it.
 */
#include "app/CSplashDlg.h"

#include "platform/IMessageBox.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <utility>

CSplashDlg::CSplashDlg(IServerInitTarget& target, ServerInitSequence::Settings settings, Services services,
                       QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint)
    , _services(std::move(services))
    , _progress(new QProgressBar(this))
    , _status(new QLabel(this))
    , _info(new QLabel(this))
    , _quitButton(new QPushButton(QStringLiteral("Quit"), this))
{
    setModal(false);
    _picture.load(QString::fromStdString((_services.logoFolder / kSplashPictureFile).string()));
    // Values count from 0, so the maximum is one less than the number of steps: ten steps would
    // give 0 to 9.
    _progress->setRange(0, ServerInitSequence::kStepCount - 1);
    _progress->setValue(0);
    _info->setText(QString::fromStdString(_services.copyright.empty() ? kNoFileInfo : _services.copyright));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(_progress);
    layout->addWidget(_status);
    layout->addWidget(_info);
    layout->addWidget(_quitButton, 0, Qt::AlignRight);
    QObject::connect(_quitButton, &QPushButton::clicked, this, [this] { Quit(); });
    QObject::connect(&_timer, &QTimer::timeout, this, [this] { OnTimer(); });

    ServerInitSequence::Hooks hooks;
    hooks.status = [this](const std::string& text) {
        // The log callback runs directly on the worker's thread, so it must bear calls from
        // outside the GUI thread.
        if (_services.log)
            _services.log(text);
        // The text is captured by value because the sequence's string may be gone when the queued
        // call runs.
        QMetaObject::invokeMethod(this, [this, line = QString::fromStdString(text)] { _status->setText(line); },
                                  Qt::QueuedConnection);
    };
    hooks.setProgress = [this](int32_t value) {
        QMetaObject::invokeMethod(this, [this, value] { _progress->setValue(value); }, Qt::QueuedConnection);
    };
    hooks.stepProgress = [this] {
        // The new value is worked out when the queued call runs, so it builds on updates queued
        // before it. A step past the maximum leaves the bar full.
        QMetaObject::invokeMethod(
            this, [this] { _progress->setValue(std::min(_progress->value() + 1, _progress->maximum())); },
            Qt::QueuedConnection);
    };
    hooks.sleep = [this](int32_t milliseconds) { Sleep(milliseconds); };
    // The main frame's work belongs to the GUI thread.
    hooks.startOperation = [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (_services.startOperation)
                    _services.startOperation();
            },
            Qt::QueuedConnection);
    };
    hooks.setLastAlarmLines = [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (_services.setLastAlarmLines)
                    _services.setLastAlarmLines();
            },
            Qt::QueuedConnection);
    };
    hooks.ownServer = [this](int32_t slot) {
        QMetaObject::invokeMethod(
            this,
            [this, slot] {
                if (_services.ownServer)
                    _services.ownServer(slot);
            },
            Qt::QueuedConnection);
    };
    _sequence = std::make_unique<ServerInitSequence>(target, std::move(settings), std::move(hooks));
}

// The hooks hold the dialog's address and a joinable std::thread must not be destroyed, so the
// worker ends before the members go.
CSplashDlg::~CSplashDlg() { StopWorker(); }

bool CSplashDlg::Start()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the size is -1 by -1, which fails any positive minimum and is refused like
    // a small screen.
    const QSize size = screen != nullptr ? screen->size() : QSize();
    if (size.width() < kMinimumScreenWidthPx || size.height() < kMinimumScreenHeightPx) {
        if (_services.messageBox != nullptr)
            _services.messageBox->Show(kScreenTooSmallText, platform::kMbOk | platform::kMbIconError);
        if (_services.quit)
            _services.quit(kScreenTooSmallExitCode);
        return false;
    }
    _worker = std::thread([this] {
        _sequence->Run();
        _done = true;
    });
    _timer.start(_services.refreshTimeMs);
    return true;
}

void CSplashDlg::Quit()
{
    // The timer stops first, so that a worker finishing during the quit cannot also trigger the
    // completion.
    _timer.stop();
    StopWorker();
    if (_services.log)
        _services.log("Start-up quit by the operator");
    if (_services.quit)
        _services.quit(0);
    close();
}

void CSplashDlg::StopWorker()
{
    // The flag is set under the mutex so that a sleeper between its test and its wait cannot miss
    // the wake-up. A second call, as from the destructor after Quit, finds nothing to join.
    if (_sequence != nullptr)
        _sequence->Cancel();
    {
        std::lock_guard lock(_waitMutex);
        _stopWaiting = true;
    }
    _waitWake.notify_all();
    if (_worker.joinable())
        _worker.join();
}

void CSplashDlg::Sleep(int32_t milliseconds)
{
    // A request of 500 ms with a scale of 0.1 waits 50 ms. Once _stopWaiting is set, later sleeps
    // return at once.
    const auto wait = std::chrono::duration<double, std::milli>(milliseconds * _services.waitScale);
    std::unique_lock lock(_waitMutex);
    _waitWake.wait_for(lock, wait, [this] { return _stopWaiting; });
}

void CSplashDlg::OnTimer()
{
    if (!_done || _completed)
        return;
    _completed = true;
    _timer.stop();
    if (_worker.joinable())
        _worker.join();
    if (_services.completeStartup)
        _services.completeStartup();
    close();
}

QString CSplashDlg::StatusText() const { return _status->text(); }

QString CSplashDlg::InfoText() const { return _info->text(); }

int CSplashDlg::Progress() const { return _progress->value(); }

void CSplashDlg::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!_picture.isNull())
        painter.drawImage(rect(), _picture);
    else
        painter.fillRect(event->rect(), palette().window());
}
