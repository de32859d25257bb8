#pragma once

#include "connection/BlockRead.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// The channels an IO server answers no record for. The records of a block
// read carry no channel number and a server skips the channels it does not
// know, so one such channel makes the answer of its whole batch short and
// every record of it no channel's. A reader splits a short batch until each
// part answers whole or is one channel, and leaves the channels found out of
// its batches until the configuration changes, so that the split is not
// made again at every tick; each is named once in the diagnostic log.
// Any thread: the set under _mutex; the reads run outside it.
class UnknownChannels {
public:
    // What a channel of a batch came to.
    enum class Answer { Record, Failed, Unknown };

    // The channels to ask for, in the caller's order, and those kept apart.
    struct Admission {
        std::vector<int32_t> asked;
        std::vector<int32_t> unknown;
    };

    // source names the reader in the log ("Class::Method").
    explicit UnknownChannels(std::string source);
    UnknownChannels(const UnknownChannels&) = delete;
    UnknownChannels& operator=(const UnknownChannels&) = delete;

    template <class Channels>
    Admission Admit(const Channels& channels) const
    {
        Admission admission;
        admission.asked.reserve(channels.size());
        std::lock_guard lock(_mutex);
        for (const auto channel : channels) {
            const auto number = static_cast<int32_t>(channel);
            (_channels.contains(number) ? admission.unknown : admission.asked).push_back(number);
        }
        return admission;
    }

    // One batch: read(count, channels, records) answers a BlockRead and fills
    // the records only when whole. report(answer, channel, record) is called
    // once for every channel of the batch, in order; the record lives for the
    // call and is null unless the answer is Record. what names the read in
    // the log ("current values").
    template <class Record, class Read, class Report>
    void ReadBatch(std::span<const int32_t> batch, std::string_view what, const Read& read, const Report& report)
    {
        std::vector<int32_t> found;
        ReadPart<Record>(batch, read, report, found);
        if (!found.empty())
            Keep(found, what);
    }

    // The configuration changed: every channel is asked for again.
    void Readmit();

private:
    template <class Record, class Read, class Report>
    void ReadPart(std::span<const int32_t> part, const Read& read, const Report& report, std::vector<int32_t>& found)
    {
        std::vector<Record> records(part.size());
        const BlockRead answer = read(static_cast<int32_t>(part.size()), part.data(), records.data());
        if (answer.IsWhole()) {
            for (std::size_t k = 0; k < part.size(); ++k)
                report(Answer::Record, part[k], &records[k]);
        } else if (answer.IsFailed()) {
            // A failed call tells nothing of the channels.
            for (const int32_t channel : part)
                report(Answer::Failed, channel, static_cast<const Record*>(nullptr));
        } else if (answer.Came() == 0 || part.size() == 1) {
            for (const int32_t channel : part) {
                found.push_back(channel);
                report(Answer::Unknown, channel, static_cast<const Record*>(nullptr));
            }
        } else {
            const std::size_t half = part.size() / 2;
            ReadPart<Record>(part.first(half), read, report, found);
            ReadPart<Record>(part.subspan(half), read, report, found);
        }
    }

    // Keeps the channels apart and names those that were not in the log.
    void Keep(const std::vector<int32_t>& found, std::string_view what);

    const std::string _source;
    mutable std::mutex _mutex;
    std::unordered_set<int32_t> _channels;
};
