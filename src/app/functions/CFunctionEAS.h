#pragma once

#include "app/station/FunctionLibrary.h"

#include <memory>

class CEASEngineerDlg;

// The EAS operator actions: select or call the chief, an engineer or all,
// set attended or unattended, accept alongside or sailing, by "Action" and
// "Option".
class CFunctionEAS : public CQORFunctionEAS {
public:
    enum Action { kSelect = 0, kCall, kCallAll, kAttended, kUnattended, kAlongside, kSailing, kUnknown };
    static constexpr int32_t kChief = 0;
    static constexpr int32_t kLastEngineer = 23;
    static constexpr int32_t kEngineer = 32;
    static constexpr int32_t kAll = 33;
    static constexpr int32_t kNoOption = 34;
    // Server commands.
    static constexpr int32_t kCommandCall = 1;
    static constexpr int32_t kCommandSelect = 13;
    static constexpr int32_t kCommandAcceptUnattended = 16;
    static constexpr int32_t kCommandSetAttended = 17;
    // Called engineer number for all of them.
    static constexpr int32_t kCallEveryone = 24;

    CFunctionEAS();
    ~CFunctionEAS() override;

    int32_t Run(CQORParameterList& parameters) override;
    std::unique_ptr<CQORParameterList> CreateParameterList() const override;
    std::u16string GetName() const override { return u"EAS Operator Actions"; }
    std::u16string GetDescription() const override { return u"Select Chief/Engineer\nCall   Chief/Engineer/All\n"; }
    std::u16string GetClass() const override { return u"System"; }
    // On a parse: action, option, -1, -1.
    bool GetParameters(const CQORParameterList& parameters, int32_t& first, int32_t& second, int32_t& third,
                       int32_t& fourth);

    // False when "Action" or "Option" is missing.
    static bool Parse(const CQORParameterList& parameters, int32_t& action, int32_t& option);

    // The engineer dialog's OK: 1..23 selects or calls that engineer.
    void EngineerChosen(bool callMode, int32_t number);
    void EngineerDialogClosed();
    bool IsEngineerDialogOpen() const { return _dialogOpen; }
    CEASEngineerDlg* EngineerDialog() const { return _dialog; }

private:
    void OpenEngineerDialog(bool callMode);

    int32_t _action = kSelect;
    int32_t _option = kChief;
    bool _dialogOpen = false;
    CEASEngineerDlg* _dialog = nullptr;
};
