/*
 * Sends warnings to the log and a message box, each optional, and errors to the log alone.
 */
#include "main/wiring/AppWarnings.h"

#include "platform/Utf.h"

#include "SystemUtilities/CQORLog.h"
#include "platform/IMessageBox.h"

#include <utility>

AppWarnings::AppWarnings(platform::IMessageBox* messageBox, std::string errorSource, std::string warningSource)
    : _messageBox(messageBox)
    , _errorSource(std::move(errorSource))
    , _warningSource(std::move(warningSource))
{}

void AppWarnings::ShowWarning(const std::u16string& text)
{
    // An empty source means no logging; otherwise the warning is filed as an error, before the box
    // is shown.
    if (!_warningSource.empty())
        CQORLog::AddLog(platform::ToUtf8(text), CQORLog::kReportError, _warningSource);
    if (_messageBox != nullptr)
        _messageBox->Show(text, platform::kMbOk | platform::kMbIconExclamation);
}

void AppWarnings::LogError(const std::string& text) { CQORLog::AddLog(text, CQORLog::kReportError, _errorSource); }
