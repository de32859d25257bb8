/*
 * Turns three stored texts, a file, its parameters and a working directory, into one detached
 * process start. Execute expands and converts the file and directory, asks ProgramOf whether the
 * file can be run itself, and otherwise hands it to the desktop's opener. The setters store the
 * texts as they were entered, so the expansion is done anew at each click and follows the
 * environment of that moment.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/ExecuteShellCommandCA.h"

#include "Mimics/DrawingD2D/WindowsUserActions/ShellCommandLine.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "SystemUtilities/CQORLog.h"
#include "platform/QtPlatform/QtStrings.h"
#include "platform/Utf.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <string>
#include <vector>

namespace Drawing::Windows {

StaticValuePropertyDescriptor<StringPDTraits> ExecuteShellCommandUserAction::FilePD(
    PropertyInfo{.name = u"File",
                 .description = u"The file to be executed. This can be an executable file, a document file, a shortcut "
                                u"and so on. Environment variables are accepted and expanded (for example "
                                u"\"%windir%\\Notepad.exe\")."},
    MemberAccessors<StringPDTraits, &ExecuteShellCommandUserAction::GetFile,
                    &ExecuteShellCommandUserAction::SetFile>());
StaticValuePropertyDescriptor<StringPDTraits> ExecuteShellCommandUserAction::ParametersPD(
    PropertyInfo{.name = u"Parameters",
                 .description = u"The parameters to the passed to an executable specified by File. This should be "
                                u"empty if File specifies a document. Environment variables are accepted and "
                                u"expanded."},
    MemberAccessors<StringPDTraits, &ExecuteShellCommandUserAction::GetParameters,
                    &ExecuteShellCommandUserAction::SetParameters>());
StaticValuePropertyDescriptor<StringPDTraits> ExecuteShellCommandUserAction::WorkingDirPD(
    PropertyInfo{.name = u"WorkingDir",
                 .description = u"The working directory for an executable specified by File. Environment variables "
                                u"are accepted and expanded."},
    MemberAccessors<StringPDTraits, &ExecuteShellCommandUserAction::GetWorkingDir,
                    &ExecuteShellCommandUserAction::SetWorkingDir>());

namespace {

// Holds addresses only, so it does not matter whether the descriptors have been constructed yet
// when this array is set up.
PropertyDescriptor* const kShellCommandPDs[]
    = {&ExecuteShellCommandUserAction::FilePD, &ExecuteShellCommandUserAction::ParametersPD,
       &ExecuteShellCommandUserAction::WorkingDirPD};

constexpr const char* kShellLogSource = "ExecuteShellCommandUserAction::Execute";
const QString kDesktopOpener = QStringLiteral("xdg-open");

// The program to run for file: itself when it is a program (a bare name is
// looked up on the search path), else empty.
QString ProgramOf(const QString& file)
{
    if (file.isEmpty())
        return {};
    // A bare name that is not found on the search path gives an empty result, so "notes.txt"
    // normally ends up with the desktop's opener even if such a file exists in the working
    // directory.
    if (!file.contains(u'/'))
        return QStandardPaths::findExecutable(file);
    const QFileInfo info(file);
    // A directory usually has its execute bit set too, so the isFile test is what sends it to the
    // opener. A relative path with a slash is looked up from this process's current directory, not
    // from WorkingDir.
    return info.isFile() && info.isExecutable() ? file : QString();
}

} // namespace

const TypeDescriptor ExecuteShellCommandUserAction::StaticType(u"ExecuteShellCommandUserAction",
                                                               u"Execute Shell Command", &UserAction::StaticType,
                                                               &CreateObject<ExecuteShellCommandUserAction>,
                                                               kShellCommandPDs);

const TypeDescriptor* ExecuteShellCommandUserAction::GetType() const { return &StaticType; }

ObjectRef<Object> ExecuteShellCommandUserAction::Clone() const
{
    return MakeObject<ExecuteShellCommandUserAction>(*this);
}

void ExecuteShellCommandUserAction::GetDescription(StringBuffer& description) const
{
    // Shows the texts as entered, with variables unexpanded: "/opt", "run" and "-a" give "Execute
    // Command: /opt/run -a". The slash is part of the format, so it also appears when the working
    // directory is empty.
    description.Format(u"Execute Command: %s/%s %s", _workingDir.c_str(), _file.c_str(), _parameters.c_str());
}

void ExecuteShellCommandUserAction::Execute(IDrawingApplication*, IPlayWindow*, IProjectOrFrame*)
{
    // Expansion comes before the path conversion, so that separators brought in by a variable's
    // value are converted as well.
    const QString file
        = platform::ToQString(ShellCommandLine::NativePath(ShellCommandLine::ExpandEnvironment(_file.View())));
    const QString workingDir
        = platform::ToQString(ShellCommandLine::NativePath(ShellCommandLine::ExpandEnvironment(_workingDir.View())));
    QString program = ProgramOf(file);
    QStringList arguments;
    if (!program.isEmpty()) {
        // Parameters are used for a program only; for a document they are dropped, since the
        // opener takes just the file. They are split but not expanded as a path, so slashes inside
        // them are not touched by NativePath.
        for (const std::u16string& argument : ShellCommandLine::SplitArguments(_parameters.View()))
            arguments.append(platform::ToQString(argument));
    } else {
        program = kDesktopOpener;
        // The path is one list element, so a path with spaces reaches the opener as a single
        // argument without quoting.
        arguments.append(file);
    }
    // Does not wait for the program: true means only that it was started, and its exit code is not
    // seen here. With an empty workingDir the new process inherits the current directory of this
    // one.
    if (!QProcess::startDetached(program, arguments, workingDir)) {
        // Names both the program tried and the File as entered, because for a document the program
        // is only the opener and would not tell which action failed.
        CQORLog::AddLog("cannot start " + platform::ToUtf8(platform::ToU16String(program)) + " for "
                            + platform::ToUtf8(_file.View()),
                        CQORLog::kReportError, kShellLogSource);
    }
}

void ExecuteShellCommandUserAction::SetFile(const StringBuffer& file)
{
    SetNotified(_file, file, &FilePD, InvalidationMode::None);
}

void ExecuteShellCommandUserAction::SetParameters(const StringBuffer& parameters)
{
    SetNotified(_parameters, parameters, &ParametersPD, InvalidationMode::None);
}

void ExecuteShellCommandUserAction::SetWorkingDir(const StringBuffer& workingDir)
{
    SetNotified(_workingDir, workingDir, &WorkingDirPD, InvalidationMode::None);
}

} // namespace Drawing::Windows
