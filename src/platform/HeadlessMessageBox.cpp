/*
 * Records each box it is given and answers without waiting, with one mutex over the record and the
 * answers.
 */
#include "platform/HeadlessMessageBox.h"

namespace platform {

HeadlessMessageBox::HeadlessMessageBox(int defaultAnswer)
    : _defaultAnswer(defaultAnswer)
{}

int HeadlessMessageBox::Show(std::u16string_view text, unsigned style)
{
    std::lock_guard lock(_mutex);
    _shown.push_back({std::u16string(text), style});
    // With 6 and 7 queued, three calls return 6, 7 and then the default.
    if (_answers.empty())
        return _defaultAnswer;
    const int answer = _answers.front();
    _answers.pop_front();
    return answer;
}

void HeadlessMessageBox::QueueAnswer(int answer)
{
    std::lock_guard lock(_mutex);
    _answers.push_back(answer);
}

std::vector<HeadlessMessageBox::Shown> HeadlessMessageBox::ShownBoxes() const
{
    std::lock_guard lock(_mutex);
    return _shown;
}

} // namespace platform
