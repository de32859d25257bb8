#include "connection/UnknownChannels.h"

#include "SystemUtilities/CQORLog.h"

#include <utility>

namespace {

// A server with another configuration may know none of a page's hundreds of
// channels: the line names the first ones and counts the rest.
constexpr std::size_t kChannelsNamedPerLine = 32;

} // namespace

UnknownChannels::UnknownChannels(std::string source)
    : _source(std::move(source))
{}

void UnknownChannels::Readmit()
{
    std::lock_guard lock(_mutex);
    _channels.clear();
}

void UnknownChannels::Keep(const std::vector<int32_t>& found, std::string_view what)
{
    std::vector<int32_t> added;
    {
        std::lock_guard lock(_mutex);
        for (const int32_t channel : found) {
            if (_channels.insert(channel).second)
                added.push_back(channel);
        }
    }
    // Two readers that split the same batch at once name it once.
    if (added.empty())
        return;
    std::string line = "The IO server answers no ";
    line += what;
    line += added.size() == 1 ? " for channel" : " for channels";
    for (std::size_t k = 0; k < added.size() && k < kChannelsNamedPerLine; ++k)
        line += (k == 0 ? " " : ", ") + std::to_string(added[k]);
    if (added.size() > kChannelsNamedPerLine)
        line += " and " + std::to_string(added.size() - kChannelsNamedPerLine) + " more";
    line += added.size() == 1 ? ": it is" : ": they are";
    line += " left out of the reads until the configuration changes";
    CQORLog::AddLog(line, CQORLog::kReportError, _source);
}
