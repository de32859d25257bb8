/*
 * Plays sound files in two ways. Play and PlayLooping number each request and pass it to the GUI
 * thread, where one current effect is replaced. PlayToEnd first silences that effect, then plays
 * its own in a local event loop until it ends, fails, is stopped or runs out of time.
 */
#include "app/desktop/QtSoundPlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QSoundEffect>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <filesystem>

namespace {

constexpr int kStopPollMs = 50;

bool IsPlayable(const std::string& file)
{
    std::error_code error;
    return !file.empty() && std::filesystem::is_regular_file(file, error) && QCoreApplication::instance() != nullptr;
}

QUrl FileUrl(const std::string& file) { return QUrl::fromLocalFile(QString::fromStdString(file)); }

} // namespace

QtSoundPlayer::QtSoundPlayer()
    : _guiContext(new QObject(QCoreApplication::instance()))
{
    _guiContext->setObjectName(QString::fromUtf8(kObjectName));
}

QtSoundPlayer::~QtSoundPlayer()
{
    // Either pointer may already be null, since the application object can delete the context and
    // its child effect first; deleting null does nothing.
    delete _current.data();
    delete _guiContext.data();
}

void QtSoundPlayer::Play(const std::string& file) { Start(file, false); }

void QtSoundPlayer::PlayLooping(const std::string& file) { Start(file, true); }

void QtSoundPlayer::Start(const std::string& file, bool looping)
{
    if (_guiContext.isNull())
        return;
    // Taken on the calling thread, so the number reflects when the sound was asked for, not when
    // the GUI thread gets to it.
    const uint64_t ticket = ++_asked;
    QMetaObject::invokeMethod(
        _guiContext.data(), [this, file, looping, ticket] { StartOnGuiThread(file, looping, ticket); },
        Qt::AutoConnection);
}

void QtSoundPlayer::StartOnGuiThread(const std::string& file, bool looping, uint64_t ticket)
{
    // A horn asked for from a worker must not come back after the stop
    // the GUI thread asked for later.
    if (ticket < _started)
        return;
    _started = ticket;
    // The old sound ends even when the new file is not playable, which is how an empty name serves
    // as a stop.
    delete _current.data();
    if (!IsPlayable(file))
        return;
    _current = new QSoundEffect(_guiContext.data());
    _current->setObjectName(QString::fromStdString(file));
    _current->setSource(FileUrl(file));
    _current->setLoopCount(looping ? QSoundEffect::Infinite : 1);
    _current->play(); // starts once loaded
}

void QtSoundPlayer::PlayToEnd(const std::string& file, std::stop_token stop)
{
    Start(std::string(), false); // ends the sound playing now
    if (!IsPlayable(file))
        return;
    QSoundEffect effect;
    QEventLoop loop;
    bool started = false;
    QObject::connect(&effect, &QSoundEffect::statusChanged, &loop, [&] {
        if (effect.status() == QSoundEffect::Error)
            loop.quit();
    });
    // A not-playing signal counts as the end only after playing was seen to start.
    QObject::connect(&effect, &QSoundEffect::playingChanged, &loop, [&] {
        if (effect.isPlaying())
            started = true;
        else if (started)
            loop.quit();
    });
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (stop.stop_requested() || elapsed.elapsed() > kMaxPlayToEndMs)
            loop.quit();
    });
    poll.start(kStopPollMs);
    effect.setSource(FileUrl(file));
    effect.play();
    // An error raised before the loop runs would have called quit too early to have effect, and
    // exec would then wait for the timeout.
    if (effect.status() != QSoundEffect::Error)
        loop.exec();
    effect.stop();
}
