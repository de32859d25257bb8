#pragma once

#include "Mimics/DrawingD2D/WindowsElements/ListReadWorker.h"
#include "platform/FatalErrorReporter.h"

#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Drawing {
class Element;
}

namespace Drawing::Windows {

// The reads aside of a list shown one day at a time: the day steps the
// operator asked, in order, and a refresh the cycle wants, one read at a
// time. A step goes first; a refresh wanted meanwhile reads the rows in view
// when it starts. The list makes each read and lands its answer; this owns
// the worker and the answer until the cycle takes it. GUI thread only.
template <typename Record>
class DayReadQueue {
public:
    // What a read aside answers; written by the read only until it ended.
    struct Answer {
        enum class Kind : uint8_t { kRefresh, kStep };
        enum class Walk : uint8_t { kFound, kNone, kFailed };

        Kind kind = Kind::kRefresh;
        // The row the records start at.
        uint32_t first = 0;
        std::vector<Record> records;
        int32_t total = 0;
        // A step's outcome and the day it found.
        Walk walk = Walk::kFailed;
        std::tm day{};

        void Found(const std::tm& foundDay, std::vector<Record> foundRecords, int32_t foundTotal)
        {
            walk = Walk::kFound;
            day = foundDay;
            records = std::move(foundRecords);
            total = foundTotal;
        }
        bool IsFailedStep() const noexcept { return kind == Kind::kStep && walk == Walk::kFailed; }
    };

    // The list outlives the queue; the texts are what a failed step tells.
    DayReadQueue(Element& list, const char* logText, const char* logSource, const char16_t* message);

    void WantRefresh() noexcept { _refreshWanted = true; }
    void AskStep(int32_t direction) { _steps.push_back(direction); }

    // The step asked first, else the refresh wanted, started through the
    // list's startStep(host, direction) or startRefresh(host); nothing while
    // an answer is on its way.
    template <typename Host, typename StartStep, typename StartRefresh>
    void StartNext(Host* host, StartStep&& startStep, StartRefresh&& startRefresh)
    {
        if (_answer != nullptr)
            return;
        DRAWING_CHECK_OR_RETURN(host != nullptr);
        if (!_steps.empty()) {
            const int32_t direction = _steps.front();
            _steps.pop_front();
            startStep(*host, direction);
        } else if (_refreshWanted) {
            _refreshWanted = false;
            startRefresh(*host);
        }
    }
    // The read that fills answer, unless the last answer was not taken.
    void Start(std::shared_ptr<Answer> answer, std::function<void()> read);
    // The answer of the read that ended goes to land(answer), then the next
    // read starts through startNext(); a step whose day could not be read
    // drops the steps asked after it (they would walk from a day the server
    // could not give), and the operator is told once.
    template <typename Land, typename StartNext>
    void TakeEnded(Land&& land, StartNext&& startNext)
    {
        const std::shared_ptr<Answer> answer = TakeEndedAnswer();
        if (answer == nullptr)
            return;
        land(*answer);
        startNext();
        // Last: the list, and this with it, may go while the message shows.
        if (answer->IsFailedStep())
            TellFailed();
    }
    // The read on its way ends unanswered; nothing asked stays.
    void Drop();
    ListReadWorker::State GetState() const { return _reads.GetState(); }

private:
    // Null while no read has ended.
    std::shared_ptr<Answer> TakeEndedAnswer();
    // On the list's play window, or in the log when the list shows in none.
    void TellFailed();

    Element& _list;
    const char* _logText;
    const char* _logSource;
    const char16_t* _message;
    ListReadWorker _reads;
    // The answer of the read on its way, until the cycle takes it.
    std::shared_ptr<Answer> _answer;
    // The day steps asked and not started, by direction.
    std::deque<int32_t> _steps;
    bool _refreshWanted = false;
};

} // namespace Drawing::Windows
