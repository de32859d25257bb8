#pragma once

#include "frame/textpages/TextPageServices.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QTime>
#include <QTimer>

#include <array>
#include <cstdint>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

// "Dialog Select Time Range and Channels used", the floating panel of a text
// page: the operator edits the page's time range and channel range and asks
// for the page's requests (apply, create the list file, remove the
// selection, remove all; the removals only after the password). A button
// shows only while its request makes sense. The page writes the count and
// its busy flag and polls the requests, clearing them. GUI thread.
class CAlarmXXXListDlg : public QDialog {
public:
    static constexpr int32_t kDialogId = 303;
    static constexpr int kRequestCount = 3;
    static constexpr int32_t kRemoveSelectionAccess = 24;
    static constexpr int32_t kRemoveAllAccess = 25;
    static constexpr int kChannelDigits = 6;

    // Controls.
    static constexpr int32_t kBeginDate = 1007;
    static constexpr int32_t kBeginTime = 1008;
    static constexpr int32_t kHighest = 1009;
    static constexpr int32_t kLowest = 1010;
    static constexpr int32_t kApply = 1011;
    static constexpr int32_t kCount = 1012;
    static constexpr int32_t kCreateFile = 1013;
    static constexpr int32_t kEndDate = 1014;
    static constexpr int32_t kEndTime = 1015;
    static constexpr int32_t kRemoveSelection = 1016;
    static constexpr int32_t kRemoveAll = 1017;

    // services must outlive the panel.
    CAlarmXXXListDlg(const TextPageServices& services, QWidget* page);
    ~CAlarmXXXListDlg() override;

    // The page's filters: loaded into the controls as the applied ones.
    void SetFilters(const TextPageFilter& filter);
    const TextPageFilter& Filters() const { return _applied; }
    // The number of entries of the page's list; the timer shows it.
    void SetCount(int count) { _count = count; }
    int Count() const { return _count; }
    // Set while the page has no date and time columns: the removals stay hidden.
    void SetReport(bool report) { _report = report; }
    bool IsReport() const { return _report; }

    bool IsApplyPending() const { return _applyPending; }
    void ClearApply() { _applyPending = false; }
    // Request 0 create file, 1 remove selection, 2 remove all.
    bool IsRequestSet(int index) const;
    void ClearRequest(int index);

    // The buttons' work, also what the buttons call.
    void Apply();
    void RequestCreateFile();
    void RequestRemoveSelection();
    void RequestRemoveAll();

    // Whether the button (kApply ... kRemoveAll) is shown and enabled.
    bool IsButtonShown(int32_t id) const;
    // The timer's work: a changed time display reloads the values, a
    // changed count shows itself and the buttons it allows.
    void OnTimer();
    int32_t TimerIntervalMs() const { return _timer.interval(); }

protected:
    // A switch of the time display reloads the values at once.
    bool event(QEvent* event) override;

private:
    void LoadValues();
    // The pickers show the moments they hold in the base of now.
    void ShowPickers();
    bool LocalTime() const;
    Qt::TimeSpec Spec() const { return _loadedLocalTime ? Qt::LocalTime : Qt::UTC; }
    void OnPickerChanged(int32_t id);
    void CheckTimes();
    void CheckChannel(int32_t id);
    void ShowButton(int32_t id, bool shown);
    QPushButton* ButtonOf(int32_t id) const;
    std::size_t ButtonIndex(int32_t id) const;
    // The operator's password for a protected request.
    bool AskPassword(int32_t accessIndex) const;

    const TextPageServices& _services;
    TextPageFilter _applied;
    int _count = 0;
    int _shownCount = -1;
    bool _report = false;
    bool _applyPending = false;
    bool _loadedLocalTime = false;
    std::array<bool, kRequestCount> _requests{};
    // Apply, Create File, Remove Selection, Remove All.
    std::array<bool, 4> _buttonShown{true, true, true, true};
    QDateTime _editedBegin;
    QDateTime _editedEnd;
    QDateTime _appliedBegin;
    QDateTime _appliedEnd;
    // The moments the pickers hold (seconds since 1970): the applied ones,
    // or what the operator set, read in the base and zone of then.
    int64_t _editedBeginSeconds = 0;
    int64_t _editedEndSeconds = 0;
    QDateEdit* _beginDate;
    QTimeEdit* _beginTime;
    QDateEdit* _endDate;
    QTimeEdit* _endTime;
    QLineEdit* _highest;
    QLineEdit* _lowest;
    QLabel* _countText;
    QPushButton* _apply;
    QPushButton* _createFile;
    QPushButton* _removeSelection;
    QPushButton* _removeAll;
    QTimer _timer;
};
