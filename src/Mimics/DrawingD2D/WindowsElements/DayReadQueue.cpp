/*
 * Runs one read at a time for a list shown by day and hands each answer back once. Start keeps the
 * answer the read will fill, TakeEndedAnswer releases it once the worker has ended, and the
 * header's StartNext stays idle while an answer is held.
 */
#include "Mimics/DrawingD2D/WindowsElements/DayReadQueue.h"

#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "SystemUtilities/CQORLog.h"
#include "connection/AlarmRecords.h"
#include "connection/VariableRecords.h"

#include <utility>

namespace Drawing::Windows {

template <typename Record>
DayReadQueue<Record>::DayReadQueue(Element& list, const char* logText, const char* logSource, const char16_t* message)
    : _list(list)
    , _logText(logText)
    , _logSource(logSource)
    , _message(message)
{}

template <typename Record>
void DayReadQueue<Record>::Start(std::shared_ptr<Answer> answer, std::function<void()> read)
{
    // If the worker refuses the read, _answer stays null, so StartNext is not blocked by a read
    // that never ran.
    if (_reads.Start(std::move(read)))
        _answer = std::move(answer);
}

template <typename Record>
std::shared_ptr<typename DayReadQueue<Record>::Answer> DayReadQueue<Record>::TakeEndedAnswer()
{
    if (_answer == nullptr || GetState() != ListReadWorker::State::kEnded || !_reads.TakeEnded())
        return nullptr;
    std::shared_ptr<Answer> answer = std::move(_answer);
    _answer = nullptr;
    // Cleared before TakeEnded calls startNext: of three steps asked, a failed first one cancels
    // the other two, while a wanted refresh still runs.
    if (answer->IsFailedStep())
        _steps.clear();
    return answer;
}

template <typename Record>
void DayReadQueue<Record>::Drop()
{
    _reads.Stop();
    _answer = nullptr;
    _steps.clear();
    _refreshWanted = false;
}

template <typename Record>
void DayReadQueue<Record>::TellFailed()
{
    IProjectOrFrame* page = _list.TryGetProjectOrFrame();
    const std::vector<IPlayWindow*> windows = page != nullptr ? page->GetPlayWindows() : std::vector<IPlayWindow*>{};
    if (windows.empty()) {
        CQORLog::AddLog(_logText, CQORLog::kReportError, _logSource);
        return;
    }
    // The message box lets the page go while it is shown.
    const ObjectRef<Element> keepAlive(&_list);
    windows.front()->ShowError(StringBuffer(_message));
}

// The member definitions live in this file, so each further Record type needs its own line here to
// link.
template class DayReadQueue<AlarmSummaryRecord>;
template class DayReadQueue<OperatorLogReadEntry>;

} // namespace Drawing::Windows
