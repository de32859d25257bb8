#pragma once

#include "MimicServer/CMOClientEditorInterface.h"
#include "Mimics/DrawingLib/Host/HeldControls.h"

#include <QDialog>
#include <QFont>
#include <QPoint>
#include <QPointer>

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class CDlgMsgBox;
class CFooButton;
class CVariable;
class IDlgMsgBoxScreen;
class IPickActionChoosers;
class IPickActionView;
class LxElement;
class PickTemplates;
class QTimer;
struct PickTemplateControlRecord;
struct PickTemplateDialogRecord;

// A pick action's operator dialog: pools of hidden controls that the builder
// places from the IO server's template, one CVariable per acting control,
// and the handlers that show channel values and write them. Modeless; it
// deletes itself when it closes and tells the view first. GUI thread.
class CPickActionDlg : public QDialog {
public:
    struct Services {
        IPickActionView& view;
        const PickTemplates& templates;
        IPickActionChoosers& choosers;
        const IDlgMsgBoxScreen& screen;
    };

    // Control ids of the pools.
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr int kFirstButton = 3;
    static constexpr int kLastButton = 30;
    static constexpr int kFirstChange = 31;
    static constexpr int kFirstEdit = 60;
    static constexpr int kFirstCompositeEdit = 102;
    static constexpr int kLastEdit = 149;
    static constexpr int kLastClearedEdit = 73;
    static constexpr int kFirstCheckBox = 1017;
    static constexpr int kLastCheckBox = 1030;
    static constexpr int kFirstPushLike = 1031;
    static constexpr int kLastPushLike = 1044;
    static constexpr int kFirstLabel = 1045;
    static constexpr int kLastLabel = 1058;
    static constexpr int kFirstColourLabel = 1052;
    static constexpr int kFirstCombo = 1228;
    static constexpr int kLastCombo = 1239;
    static constexpr int kFirstColourField = 1309;
    static constexpr int kColourFields = 7;
    static constexpr int kFirstGroupBox = 1343;
    static constexpr int kLastGroupBox = 1346;

    static constexpr int32_t kPreWarningId = 5000;
    static constexpr int32_t kConfirmationId = 5001;
    static constexpr int32_t kNotifyConfirmation = 54324;
    static constexpr int32_t kNotifyPreWarning = 54325;

    static constexpr int kTimerCloseCheck = 1;
    static constexpr int kTimerMomentary = 2;
    static constexpr int kTimerRefresh = 3;
    static constexpr int kTimerWriteBehind = 5;
    static constexpr int kRefreshPeriodMs = 1000;
    static constexpr int kMomentaryMinimumMs = 1200;
    static constexpr int kHideCloseMs = 500;
    static constexpr int kWriteBehindTickMs = 250;
    static constexpr int kWriteBehindTicks = 4;
    static constexpr std::size_t kMaxDynamicText = 40;

    struct RefreshItem {
        int32_t kind = 0;
        int32_t controlId = 0;
        int32_t mode = 0;
        std::u16string key;
    };
    struct RangeCheck {
        int32_t editId = 0;
        double minimum = 0;
        double maximum = 0;
        int32_t decimals = 0;
        std::u16string lastText;
    };

    // Remembers the active mimic and starts the close check at once.
    CPickActionDlg(Services services, QWidget* parent = nullptr);
    ~CPickActionDlg() override;
    CPickActionDlg(const CPickActionDlg&) = delete;
    CPickActionDlg& operator=(const CPickActionDlg&) = delete;

    // What the view records before the build.
    void SetPickContext(std::u16string elementName, LxElement* element, QPoint clickPoint, double targetApplication);
    // The font every control placed by the build gets.
    void SetDialogFont(const QFont& font) { _font = font; }
    const QFont& DialogFont() const { return _font; }
    // From the element's definition.
    void SetDefinitionFlags(bool forcePreWarning, bool takeControl, int32_t positionX, int32_t positionY);
    // The element's PRE_WARN: the pre-warning box of that template shows first.
    void SetPreWarning(int32_t templateNumber);
    // The element's POS_XY in screen pixels; -1 where none was given.
    QPoint DefinedPosition() const { return QPoint(_positionX, _positionY); }

    void AddRefreshItem(int32_t kind, int32_t controlId, std::u16string key, int32_t mode);
    void AddRangeCheck(int32_t editId, double maximum, int32_t decimals);
    // Channel 0 clears every binding.
    void BindChannel(int32_t channel, int32_t controlId);

    // Opening, in this order after a successful build and the bindings.
    // True when the pre-warning box shows, so the dialog stays hidden.
    bool CheckPreWarning();
    void FillControls();
    void ApplyDynamicText(bool opening);

    void RefreshItems();
    void OnTimer(int timerId);

    void ShowPosition(double value, int32_t controlId);
    double ReadPosition(int32_t refreshIndex) const;
    bool WritePositions();
    bool WriteDynamicText();

    // The variable under a key (upper-cased); null when none.
    CVariable* Variable(const std::u16string& key) const;
    const std::map<std::u16string, std::unique_ptr<CVariable>>& Variables() const { return _variables; }
    QWidget* Control(int id) const;
    QWidget* FirstFocusControl() const { return _firstFocus; }
    std::vector<QWidget*> TabSequence() const { return _tabSequence; }
    bool IsLatitude() const { return _latitude; }
    bool IsLongitude() const { return _longitude; }
    bool HasSeconds() const { return _seconds; }
    bool IsDynamicTextMode() const { return _dynamicText; }
    uint32_t FieldColour(int field) const { return _colours[static_cast<std::size_t>(field)]; }
    CDlgMsgBox* MessageBox() const;

    // Mark operator activity.
    void RequestRefresh();

protected:
    void accept() override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr double kChangeThreshold = 1e-5;
    static constexpr int32_t kBindingMimic = 4;
    static constexpr int32_t kKeyChooseFileAndOk = 21;
    static constexpr int32_t kPendingButton = 1;
    static constexpr int32_t kPendingPushLike = 4;

    friend bool BuildPickActionDialog(const std::u16string& name, CPickActionDlg& dialog);
    class MessageBoxRelay;
    struct Momentary {
        QWidget* window = nullptr;
        int state = 0;
        CVariable* variable = nullptr;
    };

    void CreatePools();
    template <class Widget>
    Widget* AddControl(int id);
    void Connect();

    // Builder.
    int TakeControl(int first, int last);
    int TakeEdit();
    int TakeCompositeEdits(int count);
    void Place(QWidget* control, const PickTemplateControlRecord& record, const QString& caption, bool tabRule,
               std::vector<std::pair<int32_t, QWidget*>>& tabs);
    void PlaceAt(QWidget* control, int x, int y, int width, int height);
    CVariable* AddVariable(const std::u16string& key, std::unique_ptr<CVariable> variable);
    void PlaceComposite(const PickTemplateControlRecord& record, const QString& caption, const std::u16string& key,
                        std::vector<std::pair<int32_t, QWidget*>>& tabs);
    void ApplyTabOrder(std::vector<std::pair<int32_t, QWidget*>>& tabs);

    // Run time.
    bool IsBound(const CVariable& variable) const;
    static bool IsAuxiliaryKey(const std::u16string& key);
    std::u16string QueryChannelText(int32_t channel, int32_t selector) const;
    std::u16string ValueText(CVariable& variable, bool& read);
    bool CheckConfirmation(int32_t controlId);
    // Holds the action until the confirmation box is answered (true), or
    // lets it go on and uses up an answer already given (false).
    bool AwaitsConfirmation(int32_t pendingAction, int32_t controlId);
    void ShowMessageBox(int32_t templateNumber, int32_t notifyCode);
    void OnMessageBoxCommand(int32_t command, int32_t result);
    void RunPending(int32_t action, int32_t controlId);
    void ShowAgain();
    void Close();
    void Execute(CVariable& variable);

    void OnButton(int id);
    int OnKeypadKey(CVariable& variable, int32_t key);
    void OnMomentaryPress(QWidget* window, CVariable& variable);
    void EndMomentaryPress();
    // Writes the release of the press held now, at once.
    void WriteMomentaryRelease();
    // The station lets go of everything (a server switch, the exit): the
    // press ends at once with its release, the minimum time not awaited.
    void LetGoOfMomentary();
    void OnEditChange(int id);
    void OnEditFocusIn(int id);
    void ExecuteItem(int32_t kind, int id);
    void CheckRange(int id);
    void OnCheckBoxClicked(int id);
    void OnPushLikeClicked(int id);
    void OnComboSelChange(int id);
    void OnColourChange(int id);
    void SyncSiblings(const CVariable& variable);
    void FlushKeyedEdits();
    void PaintColourField(int field);
    void SetEditText(int id, const QString& text);
    void SetChecked(int id, bool checked);
    int32_t CloseCheckPeriodMs() const;

    struct CompositeIds {
        int degrees = 0;
        int minutes = 0;
        int seconds = 0;
        int combo = 0;
        bool withSeconds = false;
    };
    CompositeIds CompositeOf(int32_t degreesId) const;
    CompositeIds CompositeOfItem(const RefreshItem& item) const;
    double ReadComposite(const CompositeIds& ids) const;

    Services _services;
    CMOClientEditorInterface _facade;
    std::map<int, QWidget*> _controls;
    std::array<CFooButton*, 31> _buttons{};

    std::map<std::u16string, std::unique_ptr<CVariable>> _variables;
    std::map<int32_t, RefreshItem> _refreshItems;
    int32_t _nextRefreshIndex = 0;
    bool _refreshTimerRuns = false;
    std::vector<RangeCheck> _rangeChecks;
    std::vector<std::pair<int32_t, int32_t>> _bindings;
    bool _selection = false;
    int32_t _selectedChannel = 0;
    int32_t _selectedControl = 0;
    std::vector<int> _keyedEdits;
    std::set<int> _taken;
    int _lastPlacedEdit = kFirstEdit;
    int _lastPlacedId = kIdOk;
    std::vector<int> _readOnlyEdits;
    std::vector<int> _plainCheckBoxes;

    bool _freeText = false;
    bool _confirmation = false;
    bool _preWarning = false;
    bool _forcePreWarning = false;
    bool _activity = false;
    bool _dynamicText = false;
    bool _latitude = false;
    bool _longitude = false;
    bool _seconds = false;
    bool _takeControl = false;
    int32_t _positionX = -1;
    int32_t _positionY = -1;
    double _targetApplication = 0;
    QPoint _clickPoint;
    std::u16string _elementName;
    LxElement* _element = nullptr;
    QFont _font;
    QWidget* _firstFocus = nullptr;
    std::vector<QWidget*> _tabSequence;

    bool _closedByTimer = false;
    bool _closing = false;
    bool _fileChooserOpen = false;
    int32_t _mimicAtOpening = 0;
    std::mutex _textMutex;
    std::array<uint32_t, kColourFields> _colours{};
    std::shared_ptr<MessageBoxRelay> _relay;
    QPointer<CDlgMsgBox> _messageBox;
    int _lastEdit = 0;
    int _lastCombo = 0;
    int _lastCheckBox = 0;
    int32_t _confirmState = 0;
    int32_t _pendingAction = 0;
    int32_t _pendingControl = 0;
    bool _keepOpen = false;
    std::chrono::steady_clock::time_point _lastActivity;
    Momentary _momentary;
    // The press whose release is due, in the station's list of holds.
    Drawing::HeldControls::Hold _momentaryHold;
    bool _hideAfterOk = false;
    bool _filling = false;
    int _writeBehindCounter = 0;
    CVariable* _writeBehindVariable = nullptr;
    double _writeBehindValue = 0;

    QTimer* _closeTimer;
    QTimer* _momentaryTimer;
    QTimer* _refreshTimer;
    QTimer* _writeBehindTimer;
};

// Places the named template's controls in the dialog and makes their
// variables; false, leaving the dialog to be destroyed, without a template.
bool BuildPickActionDialog(const std::u16string& name, CPickActionDlg& dialog);

// The template's font (face, weight, size, quality, pitch and family) when
// it names a face and a size, else "MS Sans Serif" 8 points, weight 400; its
// pixel height is the size at dpiY pixels per inch.
QFont MakePickDialogFont(const PickTemplateDialogRecord& record, int dpiY);
