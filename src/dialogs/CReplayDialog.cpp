/*
 * Runs the replay bar: buttons and time line turn into commands to the replay server, and a timer
 * polls the server and writes its clock back into the slider and labels. Opening a file sets the
 * path, lists its neighbours and hands it to LoadFile, which stepping to a neighbour uses too.
 * _startMs, _endMs and _bias, read from the server on load, are the base for the slider range, the
 * position and the dates. The slider counts half seconds, the elapsed time whole ones. _playing
 * and _paused are kept here and sent as commands, not read back from the server.
 */
#include "dialogs/CReplayDialog.h"

#include "SystemUtilities/PathMapping.h"
#include "SystemUtilities/TimeConversions.h"
#include "app/desktop/FileDialogColumns.h"
#include "app/desktop/FileDialogIcons.h"
#include "app/desktop/ScreenPlacement.h"
#include "dialogs/CProSliderCtrl.h"
#include "dialogs/CReturnReplayDlg.h"
#include "dialogs/ElidedLabel.h"
#include "dialogs/IReplayServer.h"
#include "dialogs/IReplayStation.h"
#include "dialogs/ReplayTimeText.h"
#include "platform/QtPlatform/FrameFunctionKeys.h"
#include "platform/QtPlatform/TimeBaseChange.h"
#include "platform/Utf.h"

#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <system_error>
#include <type_traits>

namespace {

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

std::u16string U16(const char* text) { return platform::ToUtf16(text); }

// Folds ASCII letters only; other characters must match exactly in EqualNoCase.
char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool EqualNoCase(const std::u16string& a, const std::u16string& b)
{
    // The sizes are compared first, since std::equal is given no end for b and would read past a
    // shorter one.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return Upper(x) == Upper(y); });
}

// A name from the disk as text without exceptions: bytes that are not UTF-8
// become U+FFFD, where the path's own conversion would throw.
std::u16string NameText(const std::filesystem::path& name)
{
    if constexpr (std::is_same_v<std::filesystem::path::value_type, char>)
        return platform::ToUtf16(name.native());
    else
        return std::u16string(name.native().begin(), name.native().end());
}

// Times from the server are kept between 1970 and the year 9999, so that
// spans and positions cannot overflow.
constexpr int64_t kLatestMs = 253402300799999;

int64_t ReplayTime(int64_t ms) { return std::clamp<int64_t>(ms, 0, kLatestMs); }

bool IsQorFile(const std::u16string& name)
{
    // The length test comes first because size() - 4 would wrap around for a shorter name. "a.qor"
    // passes, and so does a bare ".QOR".
    return name.size() >= 4 && EqualNoCase(name.substr(name.size() - 4), u".QOR");
}

// A button with the caption it shows when its image is missing.
struct ButtonSpec {
    int id;
    const char* fallback;
    const char* offImage;
    // Null for a button without a lit state; SetImage then finds no entry for it and leaves the
    // button alone.
    const char* onImage;
};

constexpr ButtonSpec kButtons[] = {
    {CReplayDialog::kOpen, "Open", "Folder_Open_Off.png", "Folder_Open.png"},
    {CReplayDialog::kPrevious, "|<", "Backward_Off.png", nullptr},
    {CReplayDialog::kAutoNext, "Auto", "Auto_next_Off.png", "Auto_next.png"},
    {CReplayDialog::kNext, ">|", "Forward_Off.png", nullptr},
    {CReplayDialog::kStop, "Stop", "Stop_Off.png", "Stop.png"},
    {CReplayDialog::kPlay, "Play", "Play_Off.png", "Play.png"},
    {CReplayDialog::kPause, "Pause", "Pause_Off.png", "Pause.png"},
    {CReplayDialog::kSlower, "<<", "Backward_Off.png", nullptr},
    {CReplayDialog::kFaster, ">>", "Forward_Off.png", nullptr},
};

} // namespace

CReplayDialog::CReplayDialog(QWidget* parent, IReplayServer& server, IReplayStation& station)
    : QDialog(parent)
    , _server(server)
    , _station(station)
    , _slider(new CProSliderCtrl(this))
    , _timer(new QTimer(this))
{
    setObjectName(QStringLiteral("ReplayDialog"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The operator's function keys keep working while the bar has the focus.
    setProperty(platform::kFrameFunctionKeysProperty, true);
    setWindowTitle(Q(_station.CaptionText(kTextReplay, u"Replay")));
    // Two rows, the time line above the controls, so that the bar fits a
    // screen of 1024 pixels; the file name takes what is left and is cut
    // with "..." rather than widening the bar.
    auto* layout = new QVBoxLayout(this);
    // Both rows are filled further down, once the buttons and labels they hold exist.
    auto* timeRow = new QHBoxLayout;
    auto* controlRow = new QHBoxLayout;
    layout->addLayout(timeRow);
    layout->addLayout(controlRow);
    _slider->setObjectName(QStringLiteral("ReplayTimeLine"));
    _slider->setMinimumWidth(300);
    const auto narrowButton = [](QPushButton* button) {
        // A button may narrow down to its caption, never below.
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // Measured while the caption is still there. LoadImages may clear the text later, but the
        // button keeps this width as its minimum.
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 16);
    };
    for (const ButtonSpec& spec : kButtons) {
        auto* button = new QPushButton(QString::fromLatin1(spec.fallback), this);
        button->setObjectName(QStringLiteral("Replay%1").arg(spec.id));
        // A click on a button leaves the keyboard focus where it was, for instance on the time
        // line with its arrow keys.
        button->setFocusPolicy(Qt::NoFocus);
        narrowButton(button);
        _buttons[spec.id] = button;
        _imageFiles[{spec.id, false}] = spec.offImage;
        if (spec.onImage != nullptr)
            _imageFiles[{spec.id, true}] = spec.onImage;
    }
    for (const auto& [id, text] : std::initializer_list<std::pair<int, const char*>>{{kHide, "--"}, {kClose, "X"}}) {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        button->setObjectName(QStringLiteral("Replay%1").arg(id));
        button->setFocusPolicy(Qt::NoFocus);
        narrowButton(button);
        _buttons[id] = button;
    }
    for (const auto& [id, text] : std::initializer_list<std::pair<int, const char*>>{{kSpeedLabel, "1.00 x"},
                                                                                     {kElapsedLabel, "00:00:00"},
                                                                                     {kDurationLabel, "00:00:00"},
                                                                                     {kDateLabel, "Date"},
                                                                                     {kFileLabel, "<filename>"},
                                                                                     {kStateLabel, "LOADING"}}) {
        // The file label can cut its text, so it alone gets the stretch in the control row and
        // takes up the spare width.
        QLabel* label = id == kFileLabel ? new ElidedLabel(QString::fromLatin1(text), this)
                                         : new QLabel(QString::fromLatin1(text), this);
        label->setObjectName(QStringLiteral("Replay%1").arg(id));
        _labels[id] = label;
    }
    timeRow->addWidget(_labels[kStateLabel]);
    timeRow->addWidget(_labels[kElapsedLabel]);
    timeRow->addWidget(_slider, 1);
    timeRow->addWidget(_labels[kDurationLabel]);
    timeRow->addWidget(_buttons[kHide]);
    timeRow->addWidget(_buttons[kClose]);
    for (int id : {kOpen, kPrevious, kAutoNext, kNext, kStop, kPlay, kPause, kSlower})
        controlRow->addWidget(_buttons[id]);
    controlRow->addWidget(_labels[kSpeedLabel]);
    controlRow->addWidget(_buttons[kFaster]);
    controlRow->addWidget(_labels[kDateLabel]);
    controlRow->addWidget(_labels[kFileLabel], 1);

    const std::pair<int, void (CReplayDialog::*)()> handlers[] = {
        {kOpen, &CReplayDialog::OnOpen},         {kPrevious, &CReplayDialog::OnPrevious},
        {kAutoNext, &CReplayDialog::OnAutoNext}, {kNext, &CReplayDialog::OnNext},
        {kStop, &CReplayDialog::OnStop},         {kPlay, &CReplayDialog::OnPlay},
        {kPause, &CReplayDialog::OnPause},       {kSlower, &CReplayDialog::OnSlower},
        {kFaster, &CReplayDialog::OnFaster},     {kHide, &CReplayDialog::OnHide},
        {kClose, &CReplayDialog::OnCloseButton},
    };
    for (const auto& [id, handler] : handlers)
        connect(_buttons[id], &QPushButton::clicked, this, [this, handler = handler] { (this->*handler)(); });
    connect(_slider, &QSlider::sliderMoved, this, [this](int position) { OnTimeLine(position); });
    connect(_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    _timer->setInterval(kTimerMs);

    // From here on the buttons, labels, slider and timer must exist: LoadImages looks up the
    // buttons, and StartReplayMode writes to the slider and starts the timer.
    LoadImages();
    _slider->EnableBackground(true);
    _slider->SetBackgroundColor(QColor(175, 175, 175));
    _slider->SetThumbColor(QColor(45, 255, 45));
    _slider->SetFillColor(QColor(10, 40, 245));
    // A range to stand on until a file is loaded; SetupTimeRange replaces it with one taken from
    // the file's length.
    _slider->setRange(0, 1000);
    _slider->ResetProgressRange();
    _slider->setTickInterval(10);
    _slider->setPageStep(0);
    StartReplayMode();
}

CReplayDialog::~CReplayDialog() = default;

QPushButton* CReplayDialog::Button(int id) const
{
    const auto found = _buttons.find(id);
    return found != _buttons.end() ? found->second : nullptr;
}

QLabel* CReplayDialog::Label(int id) const
{
    const auto found = _labels.find(id);
    return found != _labels.end() ? found->second : nullptr;
}

// Gives the buttons their unlit pictures at start. A button whose picture cannot be loaded keeps
// its caption, so the bar stays usable without the image folder.
void CReplayDialog::LoadImages()
{
    const std::filesystem::path folder = _station.MimicsFolder() / "Lib" / "Images" / "Icons_Replay_Mode";
    for (const auto& [key, file] : _imageFiles) {
        if (key.second)
            continue;
        const QPixmap image(QString::fromStdString(PathMapping::FindCaseInsensitive(folder / file).string()));
        if (image.isNull())
            continue;
        _buttons[key.first]->setIcon(QIcon(image));
        _buttons[key.first]->setText(QString());
    }
}

// Shows a button lit or unlit and records the state in the "replayOn" property, which is set even
// when the picture is missing. The picture is read from disk at each change; without one the
// button is shown pressed or raised instead. An id without a picture for the wanted state, such as
// kNext lit, is left as it is.
void CReplayDialog::SetImage(int id, bool on)
{
    QPushButton* button = Button(id);
    const auto file = _imageFiles.find({id, on});
    if (button == nullptr || file == _imageFiles.end())
        return;
    button->setProperty("replayOn", on);
    const std::filesystem::path folder = _station.MimicsFolder() / "Lib" / "Images" / "Icons_Replay_Mode";
    const QPixmap image(QString::fromStdString(PathMapping::FindCaseInsensitive(folder / file->second).string()));
    if (!image.isNull())
        button->setIcon(QIcon(image));
    else
        button->setDown(on);
}

void CReplayDialog::OffImages(std::initializer_list<int> ids)
{
    for (int id : ids)
        SetImage(id, false);
}

// Puts the bar and the server into replay mode together. The timer may start early because its
// timeout comes only through the event loop, after this method has returned.
void CReplayDialog::StartReplayMode()
{
    SetupTimeRange();
    _timer->start();
    _localCopy = _station.DisplayLocalTime();
    ResetPosition();
    // The lock is toggled, not set, so the calls must stay in balance: locked here while no file
    // is loaded, unlocked by the first successful LoadFile, or by OnCloseButton if none was
    // loaded.
    if (!_loaded)
        _slider->ToggleLock();
    _replayModeActive = true;
    // The highest possible clock makes the first poll count as a step back, so the station is told
    // of the time change, and as a new position, so the labels are written.
    _last.replayClock = std::numeric_limits<uint64_t>::max();
    _server.ForceCommand(IReplayServer::kCommandReplayMode, 1);
    _server.ForceCommand(IReplayServer::kCommandSingleFile, 1);
    _server.ForceCommand(IReplayServer::kCommandReplayRun, _playing ? 1 : 0);
    _server.ForceCommand(IReplayServer::kCommandPause, _paused ? 1 : 0);
}

void CReplayDialog::LeaveReplayMode()
{
    // The mode is ended once. OnCloseButton clears the flag and sends the command itself, so a
    // later call here does nothing.
    if (!_replayModeActive)
        return;
    _replayModeActive = false;
    _server.ForceCommand(IReplayServer::kCommandReplayMode, 0);
}

// Sets the thumb and the fill back together, since the slider keeps them apart. The server's
// position is not touched; OnStop sends that through SetReplayPosition.
void CReplayDialog::ResetPosition()
{
    _elapsedSeconds = 0;
    _sliderPosition = 0;
    _slider->setValue(0);
    _slider->SetProgress(0);
}

// Minutes and seconds below one hour, hours as well from there on: 125 gives "02:05" and 3725
// gives "01:02:05". Hours are not wrapped into days, so 90000 gives "25:00:00".
std::u16string CReplayDialog::ElapsedText(int64_t seconds)
{
    char text[32];
    if (seconds < 3600)
        std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                      static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return U16(text);
}

std::u16string CReplayDialog::StartText(int64_t fileSeconds)
{
    return fileSeconds / 3600 % 24 > 0 ? u"00:00:00" : u"00:00";
}

void CReplayDialog::SetupTimeRange()
{
    int32_t maximum = 1000;
    // Zero stands for a time not known yet; the labels then stay as they are and the range falls
    // back to 1000.
    if (_startMs != 0 && _endMs != 0) {
        WriteDateLabel(_startMs);
        const int64_t duration = (_endMs - _startMs) / 1000;
        _labels[kDurationLabel]->setText(Q(ElapsedText(duration)));
        _labels[kElapsedLabel]->setText(Q(StartText(duration)));
        // Two slider steps a second: a file of 90 seconds gets the range 0 to 180. The clamp is
        // needed because times up to the year 9999 give more seconds than 32 bits hold. A file
        // shorter than a second gives 0, which FillEnd in the slider catches.
        maximum = static_cast<int32_t>(std::clamp<int64_t>(2 * duration, 0, std::numeric_limits<int32_t>::max()));
    }
    _slider->setRange(0, maximum);
    _slider->SetProgressRange(maximum);
}

// The labels keep the moment they show: a switch of the time display writes
// them again in the new base, whatever the replay does.
void CReplayDialog::FollowTimeDisplay()
{
    // A negative _localCopy means that no time base has been taken over yet, so there is nothing
    // to write again.
    if (_localCopy < 0 || _station.DisplayLocalTime() == _localCopy)
        return;
    _localCopy = _station.DisplayLocalTime();
    if (!_fileName.empty())
        WriteFileLabel();
    // Empty until WriteDateLabel has run once; before that the label holds its placeholder and no
    // moment to convert.
    if (_dateLabelMs)
        WriteDateLabel(*_dateLabelMs);
}

// Polls the server and brings the bar in line with it. The time display is followed first, so a
// switch shows even when the server does not answer. On a failed refresh the rest stays as it was,
// with _last still holding the last good answer for the next comparison.
void CReplayDialog::OnTimer()
{
    FollowTimeDisplay();
    IoServerDetails details{};
    if (!_server.RefreshServerDetails(details))
        return;
    // A clock that went back means a jump or a new file, and the station has to hear of it.
    if (details.replayClock < _last.replayClock)
        _station.OnTimeChange();
    // Assumed until the clock proves to lie inside the loaded file; the state text below is built
    // from it.
    _standby = true;
    const auto timeMs = static_cast<int64_t>(details.replayClock);
    const int64_t seconds = timeMs / 1000;
    // The unsigned clock is checked against the signed maximum before timeMs is trusted as a
    // position. The bounds are compared in whole seconds, so a clock a fraction past _endMs still
    // counts as inside.
    if (details.replayFlag != 0 && details.replayClock <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
        && seconds >= _startMs / 1000 && seconds <= _endMs / 1000) {
        const int64_t halfSeconds = (timeMs - _startMs) / kHalfSecondMs;
        _standby = false;
        if (details.bias != _bias) {
            _bias = details.bias;
            WriteFileLabel();
        }
        // A clock that stands still writes nothing. Otherwise 61 half seconds give slider position
        // 61 and an elapsed time of 30 seconds.
        if (details.replayClock != _last.replayClock) {
            _elapsedSeconds = halfSeconds / 2;
            _sliderPosition = static_cast<int32_t>(std::min<int64_t>(halfSeconds, std::numeric_limits<int32_t>::max()));
            _slider->setValue(_sliderPosition);
            _slider->SetProgress(_sliderPosition);
            WriteDateLabel(timeMs);
            _labels[kElapsedLabel]->setText(Q(ElapsedText(_elapsedSeconds)));
        }
        // At the end of the file the replay goes on to the next one or pauses. OnPause toggles, so
        // without the test of _paused the next poll would set the replay running again.
        if (_playing && seconds >= _endMs / 1000) {
            if (_autoNext)
                OnNext();
            else if (!_paused)
                OnPause();
        }
    }
    const char* state = "";
    // The first case that fits wins: an unavailable server hides the loading state, and loading
    // hides standby. While the replay runs inside the file the text is empty.
    if (details.unavailable != 0)
        state = "UnAvailable";
    else if (details.fileLoaded == 0)
        state = "Loading...";
    else if (_standby || _paused)
        state = "StandBy";
    _labels[kStateLabel]->setText(QString::fromLatin1(state));
    _last = details;
}

// Finds the replay folder under two names: serverText as the server spells it, for paths sent back
// to it, and local as this station reaches it, for the file dialog. If the server's folder cannot
// be reached from here, local falls back to a folder beside the group log while serverText keeps
// the server's answer.
void CReplayDialog::ReplayFolder(std::u16string& serverText, std::filesystem::path& local)
{
    std::error_code error;
    const bool answered = _server.GetGroupLogPath(IReplayServer::kReplayLogPath, serverText) && !serverText.empty();
    // Trailing separators go because OnOpen puts its own backslash between folder and name.
    while (!serverText.empty() && (serverText.back() == u'\\' || serverText.back() == u'/'))
        serverText.pop_back();
    if (answered) {
        local = _station.NativePath(serverText);
        if (std::filesystem::is_directory(local, error))
            return;
    }
    // The station's own copy: its GROUPLOG folder with REPLAYLOG in its
    // place, changed in the folder's own bytes so that it is still found
    // when its name is not UTF-8.
    std::filesystem::path::string_type text = _station.GroupLogFolder().native();
    // The search runs on an upper-case copy and the change on the original. Folding ASCII letters
    // keeps the length, so a position found in one is valid in the other.
    std::filesystem::path::string_type upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](auto c) { return c >= 'a' && c <= 'z' ? static_cast<decltype(c)>(c - 'a' + 'A') : c; });
    const std::filesystem::path from("GROUPLOG");
    const std::filesystem::path to("REPLAYLOG");
    // The last match is replaced, so a parent folder with the same word stays:
    // "/GROUPLOG/a/GroupLog" becomes "/GROUPLOG/a/REPLAYLOG".
    if (const auto at = upper.rfind(from.native()); at != std::filesystem::path::string_type::npos)
        text.replace(at, from.native().size(), to.native());
    local = PathMapping::FindCaseInsensitive(std::filesystem::path(text));
    if (!answered)
        serverText = NameText(std::filesystem::path(text));
}

// Returns false on cancel or an empty choice and leaves file untouched then.
bool CReplayDialog::ChooseLogFile(const std::filesystem::path& folder, std::filesystem::path& file)
{
    QFileDialog dialog(this, QStringLiteral("Select Replay Log File (QOR)"), QString::fromStdString(folder.string()),
                       QStringLiteral("QOR's (GMT_*.QOR);;All Files (*.*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The player sits on the alarm line's edge: centred over it the dialog
    // would cover the alarm line and the bottom bar, which the operator needs
    // while it is open. A desktop's own dialog would place itself.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    FileDialogColumns::ShowWhole(dialog);
    FileDialogIcons::FollowScheme(dialog);
    ScreenPlacement::KeepLike(dialog, *this);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString chosen = dialog.selectedFiles().front();
    if (chosen.isEmpty())
        return false;
    // The name in the file system's own bytes, which need not be UTF-8.
    file = std::filesystem::path(QFile::encodeName(QFileInfo(chosen).absoluteFilePath()).toStdString());
    return true;
}

void CReplayDialog::OnOpen()
{
    // A running replay, paused or not, has to be stopped before another file can be opened.
    if (_playing || Unavailable())
        return;
    OffImages({kSlower, kFaster, kNext, kPrevious});
    SetImage(kOpen, true);
    std::u16string folder;
    std::filesystem::path local;
    ReplayFolder(folder, local);
    std::filesystem::path chosen;
    if (!ChooseLogFile(local, chosen))
        return;
    const std::u16string name = NameText(chosen.filename());
    if (name.empty())
        return;
    // The server opens the file by its own path, never by ours: the replay
    // folder's as the server named it, another folder as the servers name
    // the place it lies.
    const std::filesystem::path chosenFolder = chosen.parent_path();
    std::error_code error;
    // equivalent sees through links and different spellings but needs folders it can reach; the
    // comparison of the normalised text covers the case where it fails.
    const bool inReplayFolder = std::filesystem::equivalent(chosenFolder, local, error)
        || chosenFolder.lexically_normal() == local.lexically_normal();
    if (!inReplayFolder) {
        folder = _station.ServerPath(chosenFolder);
        while (!folder.empty() && folder.back() == u'\\')
            folder.pop_back();
    }
    const std::u16string path = folder + u"\\" + name;
    // Tested before any member changes, so there is nothing to put back here. A path of exactly
    // kPathUnits is refused too.
    if (path.size() >= kPathUnits) {
        _station.ShowMessage(u"The replay log file's path is too long.");
        return;
    }
    // A file the server refuses leaves the one loaded, and its neighbours.
    const std::u16string previousPath = _path;
    const std::u16string previousName = _fileName;
    const std::u16string previousFolder = _folder;
    const std::filesystem::path previousLocal = _localFolder;
    const std::vector<std::u16string> previousList = _fileList;
    // BuildFileList reads _path and _localFolder and sets _folder, so both must be in place before
    // it runs, and all five values are restored if LoadFile fails.
    _path = path;
    _fileName = name;
    _localFolder = inReplayFolder ? local : chosenFolder;
    BuildFileList();
    if (!LoadFile(_path)) {
        _path = previousPath;
        _fileName = previousName;
        _folder = previousFolder;
        _localFolder = previousLocal;
        _fileList = previousList;
    }
}

// Finds the place by the first character that differs, compared by code unit and so with case.
// "GMT_2.QOR" put into "GMT_1.QOR", "GMT_3.QOR" passes the first, since 2 is not below 1, and
// lands before the second.
void CReplayDialog::InsertSorted(std::vector<std::u16string>& list, const std::u16string& name)
{
    for (auto at = list.begin(); at != list.end(); ++at) {
        const std::u16string& listed = *at;
        const std::size_t shorter = std::min(name.size(), listed.size());
        std::size_t i = 0;
        while (i < shorter && name[i] == listed[i])
            ++i;
        if (i == shorter || name[i] < listed[i]) {
            list.insert(at, name);
            return;
        }
    }
    list.push_back(name);
}

// Lists the .QOR files beside the chosen one, for StepFile. The folder for the server is cut from
// _path, while the names are read through _localFolder, the same place as seen from here. A folder
// that cannot be read gives an empty list, and stepping then finds no neighbour.
void CReplayDialog::BuildFileList()
{
    _fileList.clear();
    const std::size_t slash = _path.rfind(u'\\');
    if (slash == std::u16string::npos)
        return;
    _folder = _path.substr(0, slash);
    // Names from the disk: converted and stepped without exceptions.
    std::error_code error;
    for (std::filesystem::directory_iterator it(_localFolder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        const std::u16string name = NameText(it->path().filename());
        if (it->is_regular_file(kind) && IsQorFile(name))
            InsertSorted(_fileList, name);
    }
}

// Hands a file to the server and, once it is accepted, rebuilds what the bar shows. It returns
// false with the members unchanged if the path is too long or the server refuses. OnOpen passes
// _path itself, so serverPath can be the member: do not change _path before serverPath has been
// read.
bool CReplayDialog::LoadFile(const std::u16string& serverPath)
{
    if (serverPath.size() >= kPathUnits) {
        _station.ShowMessage(u"The replay log file's path is too long.");
        return false;
    }
    // The server takes the file first: one it refuses changes nothing shown.
    if (!_server.SetReplayServerSingleFile(serverPath) || !_server.ForceCommand(IReplayServer::kCommandSingleFile, 1)) {
        _station.ShowMessage(u"The replay server refused the replay log file.");
        return false;
    }
    if (!_loaded)
        _slider->ToggleLock();
    _loaded = true;
    _path = serverPath;
    const std::size_t slash = _path.rfind(u'\\');
    if (slash != std::u16string::npos) {
        _folder = _path.substr(0, slash);
        _fileName = _path.substr(slash + 1);
    } else {
        _fileName = _path;
    }
    ResetPosition();
    int64_t prepared = 0;
    int64_t start = 0;
    int64_t end = 0;
    int32_t bias = 0;
    // Start, end and bias are taken over together, after all three queries have succeeded. The end
    // is raised to at least the start, so the duration cannot be negative.
    if (_server.GetReplayTime(IReplayServer::kTimePrepare, prepared, bias)
        && _server.GetReplayTime(IReplayServer::kTimeFirst, start, bias)
        && _server.GetReplayTime(IReplayServer::kTimeLast, end, bias)) {
        _startMs = ReplayTime(start);
        _endMs = std::max(_startMs, ReplayTime(end));
        _bias = bias;
    }
    // Comes after the new times and bias, which the range and the date and file labels are worked
    // out from.
    SetupTimeRange();
    WriteFileLabel();
    return true;
}

void CReplayDialog::StepFile(bool next)
{
    if (!_loaded || Unavailable())
        return;
    OffImages({kSlower, kFaster, kNext, kPrevious, kOpen});
    std::u16string neighbour;
    const auto found = std::find(_fileList.begin(), _fileList.end(), _fileName);
    if (found != _fileList.end()) {
        neighbour = *found;
        if (next && found + 1 != _fileList.end())
            neighbour = *(found + 1);
        else if (!next && found != _fileList.begin())
            neighbour = *(found - 1);
    }
    if (!neighbour.empty() && !EqualNoCase(neighbour, _fileName)) {
        LoadFile(_folder + u"\\" + neighbour);
        return;
    }
    if (next && _playing && !_paused)
        OnPause();
}

// Starts the replay, or resumes it when it is paused. When it already runs unpaused, only the
// other buttons' images are reset.
void CReplayDialog::OnPlay()
{
    if (_fileName.empty() || Unavailable())
        return;
    OffImages({kStop, kSlower, kFaster, kNext, kPrevious, kOpen});
    if (_playing) {
        if (_paused)
            OnPause();
        return;
    }
    _playing = true;
    _server.ForceCommand(IReplayServer::kCommandReplayRun, 1);
    SetImage(kPlay, true);
    // Sends the chosen speed again, so the server starts with the one shown.
    ApplySpeed(_speed);
}

void CReplayDialog::OnSlower()
{
    if (Unavailable())
        return;
    OffImages({kSlower, kFaster, kNext, kPrevious, kOpen});
    // Halving 1 gives 0, so the lower bound keeps the speed at 1.
    ApplySpeed(std::max(1, _speed / 2));
}

void CReplayDialog::OnFaster()
{
    if (Unavailable())
        return;
    OffImages({kSlower, kFaster, kNext, kPrevious, kOpen});
    ApplySpeed(std::min(kMaxSpeed, _speed * 2));
}

// Speed is sent as an interval that gets shorter as the speed grows: at 4 it is a quarter of
// kHalfSecondMs. Returns false, with _speed and the label as they were, if the server refuses.
bool CReplayDialog::ApplySpeed(int32_t speed)
{
    // A speed the server refuses is not shown: the replay runs at the old one.
    if (speed > 0 && !_server.SetReplayTime(IReplayServer::kTimeInterval, kHalfSecondMs / speed))
        return false;
    _speed = speed;
    _labels[kSpeedLabel]->setText(QStringLiteral("%1.00 x").arg(_speed));
    return true;
}

// Toggles between paused and running, and does so only during a replay. Callers that want one
// direction test _paused first, as OnPlay, OnTimer and StepFile do.
void CReplayDialog::OnPause()
{
    if (Unavailable())
        return;
    OffImages({kStop, kSlower, kFaster, kNext, kPrevious, kOpen});
    if (!_playing)
        return;
    _paused = !_paused;
    _server.ForceCommand(IReplayServer::kCommandPause, _paused ? 1 : 0);
    SetImage(kPlay, !_paused);
    SetImage(kPause, _paused);
}

void CReplayDialog::OnStop()
{
    if (!_loaded)
        return;
    // The pause is lifted before the run ends, so the next OnPlay starts a running replay and not
    // a paused one.
    if (_playing && _paused) {
        _paused = false;
        _server.ForceCommand(IReplayServer::kCommandPause, 0);
    }
    _playing = false;
    _server.ForceCommand(IReplayServer::kCommandReplayRun, 0);
    SetImage(kPlay, false);
    SetImage(kPause, false);
    SetImage(kStop, true);
    OffImages({kSlower, kFaster, kNext, kPrevious, kOpen});
    // Returns the bar to the start of the file: range and labels first, then thumb and fill, and
    // last the server's own position.
    SetupTimeRange();
    ResetPosition();
    SetReplayPosition(0);
}

void CReplayDialog::OnAutoNext()
{
    if (Unavailable())
        return;
    _autoNext = !_autoNext;
    SetImage(kAutoNext, _autoNext);
}

// Takes seconds from the start of the file and sends the server an absolute time: with a start of
// 10000 ms, 5 becomes 15000 ms.
void CReplayDialog::SetReplayPosition(int64_t seconds)
{
    const int64_t positionMs = _startMs + seconds * 1000;
    WriteDateLabel(positionMs);
    _server.SetReplayTime(IReplayServer::kTimeFirst, positionMs);
}

// Handles a jump, a drag or a step on the time line. The position is in half seconds, so 121 shows
// "01:00" and seeks to second 60. SetProgress is needed for the drag, during which the slider
// moves only its thumb.
void CReplayDialog::OnTimeLine(int position)
{
    if (!_loaded)
        return;
    _labels[kElapsedLabel]->setText(Q(ElapsedText(position / 2)));
    _slider->setValue(position);
    _slider->SetProgress(position);
    SetReplayPosition(position / 2);
    _sliderPosition = position;
}

void CReplayDialog::WriteFileLabel()
{
    std::u16string text = _fileName;
    // The zone is added while times are shown as local; in universal time the name stands alone.
    if (_localCopy != 0)
        text += U16(("  TZ:" + ZoneOffsetText(_bias)).c_str());
    _labels[kFileLabel]->setText(Q(text));
    FitFileLabel();
}

bool CReplayDialog::event(QEvent* event)
{
    // A switch of the time display is shown at once, without waiting for the next timer tick.
    if (event->type() == platform::TimeBaseChange::Type()) {
        FollowTimeDisplay();
        return true;
    }
    const bool handled = QDialog::event(event);
    // Done after the base class has handled the request. A longer label text can raise the width
    // the layout asks for.
    if (event->type() == QEvent::LayoutRequest && isVisible())
        FitFileLabel();
    return handled;
}

void CReplayDialog::FitFileLabel()
{
    const int wanted = sizeHint().width();
    // The bar only grows here: a shorter text does not make it narrower again.
    if (wanted <= width())
        return;
    const QRect available = ScreenPlacement::AvailableGeometry(this);
    // As a minimum: a plain resize could be undone by a placement that still
    // reads the window's old size.
    setMinimumWidth(std::min(wanted, available.width()));
}

void CReplayDialog::WriteDateLabel(int64_t timeMs)
{
    const bool local = _localCopy != 0;
    // The bias is in minutes and is subtracted to get local time: -60 shows one hour later than
    // universal time, 300 five hours earlier.
    const int64_t shown = local ? timeMs - int64_t{_bias} * 60000 : timeMs;
    const std::u16string prefix
        = local ? _station.CaptionText(kTextLocal, u"LT") : _station.CaptionText(kTextUniversal, u"UT");
    // The status bar's form brings its own ": " after the prefix.
    const std::u16string text
        = prefix + ReplayTimeText::Format(shown, _station.TimeFormat(IReplayStation::TimeForm::DateTime));
    _labels[kDateLabel]->setText(Q(text));
    // The moment is kept unshifted, so FollowTimeDisplay can convert it again for the other base.
    _dateLabelMs = timeMs;
}

// Hides the bar and shows a small button that is given this player. The timer is not stopped, so
// polling and automatic play go on while the bar is hidden. The button is made once and reused,
// but its place is asked for each time.
void CReplayDialog::OnHide()
{
    hide();
    if (_returnButton == nullptr) {
        _returnButton = new CReturnReplayDlg(this);
        _returnButton->adjustSize();
    }
    int32_t x = 0;
    int32_t y = 0;
    _station.ReturnButtonPosition(x, y);
    _returnButton->move(x, y);
    _returnButton->SetPlayer(this);
    _returnButton->show();
}

// Ends the replay and closes the bar. OnStop runs first, while the server is still in replay mode;
// the timer is stopped before the wait, so no poll follows. The member _station is still used
// after accept(), so the dialog must not be destroyed directly from a slot that accept() calls.
void CReplayDialog::OnCloseButton()
{
    OnStop();
    _replayModeActive = false;
    _server.ForceCommand(IReplayServer::kCommandReplayMode, 0);
    _server.ForceCommand(IReplayServer::kCommandSingleFile, 0);
    _timer->stop();
    // Undoes the lock set by StartReplayMode when no file was loaded, so that another start
    // toggles it the right way.
    if (!_loaded)
        _slider->ToggleLock();
    // The server takes the commands in before the bar goes.
    QThread::msleep(kCloseDelayMs);
    accept();
    // The station's own clock comes back: every view leaves the replayed day.
    _station.OnTimeChange();
}
