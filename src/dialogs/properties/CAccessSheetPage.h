#pragma once

#include "connection/ServerRecords.h"

#include <QString>
#include <QWidget>
#include <cstdint>

class IProfileWriter;
class QShowEvent;

// One page of the Client Properties sheet: loads the application's copies
// into members, shows them in controls built on the first show, and saves
// them to the station INI and back into the copies. GUI thread.
class CAccessSheetPage : public QWidget {
public:
    CAccessSheetPage(QString caption, int32_t protectedAction, const RequiredLevelTable& levels,
                     QWidget* parent = nullptr);

    const QString& Caption() const { return _caption; }
    void SetUserLevel(int32_t level) { _userLevel = level; }
    // The required level of the page's action is >= the user's level.
    bool IsEditable() const;
    // Set when the page was shown while not editable.
    bool IsReadOnly() const { return _readOnly; }
    // True once the controls exist (the page was shown).
    bool IsBuilt() const { return _built; }

    // Application copies -> members. Runs before the sheet is shown.
    virtual void Load() = 0;
    // Members -> station INI (every key, in the page's order) and back into
    // the application's copies; then the page's own after-save actions.
    virtual void Save(IProfileWriter& ini) = 0;
    // Controls -> members when the operator leaves the page or presses OK;
    // false (after the page told the operator what is wrong and focused the
    // control) keeps the sheet on this page.
    virtual bool Validate() { return true; }
    // Runs once the station INI holds what Save wrote: the page's restart
    // notice, when its save asked for one.
    virtual void ShowSaveNotices() {}

protected:
    // Creates the controls and fills them from the members; runs once, on
    // the first show.
    virtual void BuildControls() = 0;
    // First show: BuildControls(); then, when not editable, disables every
    // child widget and sets the read-only flag.
    void showEvent(QShowEvent* event) override;

private:
    QString _caption;
    int32_t _protectedAction;
    const RequiredLevelTable& _levels;
    int32_t _userLevel = 1000;
    bool _readOnly = false;
    bool _built = false;
};
