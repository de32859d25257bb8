#pragma once

#include "connection/ServerRecords.h"

#include <QDialog>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

class CProSliderCtrl;
class CReturnReplayDlg;
class IReplayServer;
class IReplayStation;
class QLabel;
class QPushButton;
class QTimer;

// The replay player: a bar that puts the IO server into replay mode, picks
// a log file of the server's replay folder, sets position and speed, plays,
// pauses and stops, and follows the server's replay time on a 500 ms tick.
// Closing hides it; the main frame shows it again and starts replay mode.
// GUI thread; each server call blocks up to the client's time-out.
class CReplayDialog : public QDialog {
public:
    static constexpr int kSlider = 1480;
    static constexpr int kOpen = 1492;
    static constexpr int kPrevious = 1482;
    static constexpr int kAutoNext = 1497;
    static constexpr int kNext = 1483;
    static constexpr int kStop = 1485;
    static constexpr int kPlay = 1486;
    static constexpr int kPause = 1487;
    static constexpr int kSlower = 1484;
    static constexpr int kFaster = 1481;
    static constexpr int kSpeedLabel = 1495;
    static constexpr int kHide = 1496;
    static constexpr int kClose = 1488;
    static constexpr int kElapsedLabel = 1489;
    static constexpr int kDurationLabel = 1490;
    static constexpr int kDateLabel = 1491;
    static constexpr int kFileLabel = 1494;
    static constexpr int kStateLabel = 1493;
    static constexpr int32_t kTimerMs = 500;
    static constexpr int32_t kMaxSpeed = 32;
    static constexpr int32_t kHalfSecondMs = 500;
    static constexpr int32_t kCloseDelayMs = 50;
    // The server's path buffer, its terminator included.
    static constexpr std::size_t kPathUnits = 260;
    static constexpr int32_t kTextUniversal = 10601;
    static constexpr int32_t kTextLocal = 10602;
    static constexpr int32_t kTextReplay = 10110;

    CReplayDialog(QWidget* parent, IReplayServer& server, IReplayStation& station);
    ~CReplayDialog() override;
    CReplayDialog(const CReplayDialog&) = delete;
    CReplayDialog& operator=(const CReplayDialog&) = delete;

    void StartReplayMode();
    void LeaveReplayMode();
    // The timer's work, one tick.
    void OnTimer();

    void OnOpen();
    void OnPrevious() { StepFile(false); }
    void OnNext() { StepFile(true); }
    void OnAutoNext();
    void OnPlay();
    void OnPause();
    void OnStop();
    void OnSlower();
    void OnFaster();
    void OnHide();
    void OnCloseButton();
    // The time line was dragged or clicked to position.
    void OnTimeLine(int position);
    // Loads a file by the server's path to it.
    bool LoadFile(const std::u16string& serverPath);

    QPushButton* Button(int id) const;
    QLabel* Label(int id) const;
    CProSliderCtrl* TimeLine() const { return _slider; }
    CReturnReplayDlg* ReturnButton() const { return _returnButton; }
    bool IsReplayModeActive() const { return _replayModeActive; }
    bool IsPlaying() const { return _playing; }
    bool IsPaused() const { return _paused; }
    int32_t Speed() const { return _speed; }
    const std::vector<std::u16string>& FileList() const { return _fileList; }
    const std::u16string& FileName() const { return _fileName; }
    const std::filesystem::path& LocalFolder() const { return _localFolder; }

    // The file list's order: a name goes before the first one it precedes at
    // the first differing character, or that it shares its shorter length with.
    static void InsertSorted(std::vector<std::u16string>& list, const std::u16string& name);
    // "%02d:%02d" under an hour, else "%02d:%02d:%02d".
    static std::u16string ElapsedText(int64_t seconds);
    // The elapsed label of a file's start: the long form when the file's
    // hours within a day are above 0.
    static std::u16string StartText(int64_t fileSeconds);

protected:
    // A label that grew (the date, the file name) widens the bar again.
    bool event(QEvent* event) override;
    // The operator's choice of a log file, starting in the folder (it may
    // lie in another): its path here; false on cancel.
    virtual bool ChooseLogFile(const std::filesystem::path& folder, std::filesystem::path& file);

private:
    void LoadImages();
    void SetImage(int id, bool on);
    void OffImages(std::initializer_list<int> ids);
    void SetupTimeRange();
    void BuildFileList();
    void StepFile(bool next);
    // The speed sent to the server and shown; false, with the speed shown
    // kept, when the server refused it.
    bool ApplySpeed(int32_t speed);
    void SetReplayPosition(int64_t seconds);
    void ResetPosition();
    void WriteFileLabel();
    // Widens the bar to what its controls ask for, the whole file name
    // among them, as far as the screen allows; it never narrows it.
    void FitFileLabel();
    void WriteDateLabel(int64_t timeMs);
    void FollowTimeDisplay();
    bool Unavailable() const { return _last.unavailable != 0; }
    // The replay folder in the server's form and where it is read here.
    void ReplayFolder(std::u16string& serverText, std::filesystem::path& local);

    IReplayServer& _server;
    IReplayStation& _station;
    CProSliderCtrl* _slider;
    QTimer* _timer;
    std::map<int, QPushButton*> _buttons;
    std::map<int, QLabel*> _labels;
    std::map<std::pair<int, bool>, std::string> _imageFiles;
    CReturnReplayDlg* _returnButton = nullptr;

    bool _loaded = false;
    int64_t _startMs = 0;
    int64_t _endMs = 0;
    int32_t _bias = 0;
    int32_t _localCopy = -1;
    // The moment the date label shows.
    std::optional<int64_t> _dateLabelMs;
    std::u16string _path;
    std::u16string _fileName;
    std::u16string _folder;
    std::filesystem::path _localFolder;
    std::vector<std::u16string> _fileList;
    bool _autoNext = false;
    bool _playing = false;
    bool _paused = false;
    bool _replayModeActive = false;
    int64_t _elapsedSeconds = 0;
    int32_t _sliderPosition = 0;
    int32_t _speed = 1;
    bool _standby = false;
    IoServerDetails _last{};
};
