#pragma once

#include <cstdint>
#include <functional>

class ConfigDatabaseAccess;
class IPasswordPrompt;
class KeyAssignment;
class QWidget;

// The function-key editor the main frame's command runs: after the password
// of protected action 8 the library's key-assignment dialog edits the
// station's key table as the database holds it, refused with the reason
// shown when it cannot be read; a change is saved into the active server's copy of
// the configuration database and then into the local copy, each followed by
// the change marker. The edit-on-server flag is clear afterwards. GUI
// thread.
class CFunctionKeyAssignDlg {
public:
    static constexpr int32_t kProtectedAction = 8;
    static constexpr int32_t kTextSomethingWrong = 10851;

    struct Services {
        ConfigDatabaseAccess& database;
        IPasswordPrompt* password = nullptr;
        // The editor over a copy of the keys: its result (0 cancelled) and
        // whether it changed them. Null runs the library's dialog modally.
        std::function<int32_t(KeyAssignment& keys, bool& changed)> editKeys;
    };

    // Every service and keys outlive this object.
    CFunctionKeyAssignDlg(KeyAssignment& keys, int32_t screenNumber, Services services);

    // The dialog's result: 0 when refused or cancelled.
    int32_t Run(QWidget* parent = nullptr);

private:
    bool Read(KeyAssignment& keys);
    bool Save(const KeyAssignment& keys);

    KeyAssignment& _keys;
    int32_t _screenNumber;
    Services _services;
};
