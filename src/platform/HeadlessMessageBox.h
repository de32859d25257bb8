#pragma once

#include "platform/IMessageBox.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// A message box for runs without a display: records what it was asked to
// show and answers from a queue of prepared answers, then the default
// answer. Thread-safe.
class HeadlessMessageBox : public IMessageBox {
public:
    struct Shown {
        std::u16string text;
        unsigned style = 0;
    };

    explicit HeadlessMessageBox(int defaultAnswer = kIdOk);

    int Show(std::u16string_view text, unsigned style) override;

    void QueueAnswer(int answer);
    std::vector<Shown> ShownBoxes() const;

private:
    mutable std::mutex _mutex;
    int _defaultAnswer;
    std::deque<int> _answers;
    std::vector<Shown> _shown;
};

} // namespace platform
