#pragma once

#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Starts a program on the operator station, detached, with its arguments
// split as a Windows command line splits them and never through a shell; a
// File that is not a program is opened with the desktop's opener. A failed
// start goes to the diagnostic log only. GUI thread only.
class ExecuteShellCommandUserAction : public UserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<StringPDTraits> FilePD;
    static StaticValuePropertyDescriptor<StringPDTraits> ParametersPD;
    static StaticValuePropertyDescriptor<StringPDTraits> WorkingDirPD;

    ExecuteShellCommandUserAction() noexcept = default;
    ExecuteShellCommandUserAction(const ExecuteShellCommandUserAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    const StringBuffer& GetFile() const noexcept { return _file; }
    void SetFile(const StringBuffer& file);
    const StringBuffer& GetParameters() const noexcept { return _parameters; }
    void SetParameters(const StringBuffer& parameters);
    const StringBuffer& GetWorkingDir() const noexcept { return _workingDir; }
    void SetWorkingDir(const StringBuffer& workingDir);

private:
    StringBuffer _file;
    StringBuffer _parameters;
    StringBuffer _workingDir;
};

} // namespace Drawing::Windows
