// CServerConnection: channel queries, pick-dialog templates, texts, the alternative font, buttons and job messages.

#include "connection/CServerConnection.h"

#include "connection/IoServerCalls.h"
#include "connection/ServerCallOutputs.h"

#include <algorithm>
#include <vector>

using namespace ServerCallOutputs;

namespace {

// Asks the I/O server calls in _calls for channel data, pick-dialog templates, texts, a font,
// button descriptions and job messages, and hands each answer to the caller. Methods that return
// arrays mostly collect the answer in a local vector sized by the capacity and copy it out after
// the call, so the caller's array stays untouched while the call runs. Single records are filled
// in place and then passed through ClearUnless with the call's ok flag. GetChannelByTagName
// differs: it picks the server slots itself and merges nothing, so a later slot replaces an
// earlier one.
constexpr std::size_t kTagNameUnits = 12;
constexpr std::size_t kFaceNameUnits = 255;

} // namespace

// --- channel queries and pick-dialog templates ---

bool CServerConnection::GetChannelData(int32_t useAltLanguage, int32_t channelNumber, _CHANTEXTRECORD& record,
                                       int32_t selector)
{
    // The call writes straight into the caller's record, so its ok flag goes through ClearUnless
    // at once. The texts are terminated only after a success.
    const bool ok = ClearUnless(_calls->GetChannelDataOn(selector, useAltLanguage, channelNumber, &record).ok, record);
    if (ok)
        TerminateTexts(record);
    return ok;
}

// Reads several channels in one call. TakeWhole decides from ok, the capacity and the answered
// count what reaches records, and its verdict is the return value.
BlockRead CServerConnection::GetBlockChannelData(int32_t useAltLanguage, int32_t count, const int32_t* channelNumbers,
                                                 _CHANTEXTRECORD* records)
{
    // A negative count becomes 0 before the cast to size_t; a cast of -1 would ask for an enormous
    // vector.
    const int32_t capacity = std::max(0, count);
    std::vector<_CHANTEXTRECORD> answer(static_cast<std::size_t>(capacity));
    int32_t answerCount = 0;
    // With capacity 0 null arrays are accepted and the server is still asked. With a larger one a
    // null array stops the expression before the call, so ok is false and answerCount stays 0.
    const bool ok = (capacity == 0 || (channelNumbers != nullptr && records != nullptr))
        && _calls->GetBlockChannelData(useAltLanguage, capacity, channelNumbers, answer.data(), &answerCount).ok;
    for (auto& record : answer)
        TerminateTexts(record);
    return TakeWhole(ok, capacity, answerCount, answer, records);
}

// Takes the same path as GetBlockChannelData, but the values are plain integers, so nothing has to
// be terminated between the call and TakeWhole.
BlockRead CServerConnection::GetBlockChannelVRAXData(int32_t count, const int32_t* channelNumbers, int32_t* values)
{
    const int32_t capacity = std::max(0, count);
    std::vector<int32_t> answer(static_cast<std::size_t>(capacity));
    int32_t answerCount = 0;
    const bool ok = (capacity == 0 || (channelNumbers != nullptr && values != nullptr))
        && _calls->GetBlockChannelVRAXData(capacity, channelNumbers, answer.data(), &answerCount).ok;
    return TakeWhole(ok, capacity, answerCount, answer, values);
}

// Asks the main, backup and local slots in turn and does not stop at the first success. Each slot
// that succeeds overwrites channelNumbers and count, so the last one wins: 3 matches from main
// followed by 1 from local leave a count of 1. The return value is true even if no slot answered,
// so callers set count beforehand and read the outcome from it.
bool CServerConnection::GetChannelByTagName(int32_t first, std::u16string_view tagName, int32_t* channelNumbers,
                                            int32_t& count)
{
    // Without an array there is nothing to fill: no server is asked and count keeps its value.
    if (channelNumbers == nullptr)
        return true;
    const auto tag = TextBlock<kTagNameUnits>(tagName);
    // The vector and counter are created anew for each slot, so entries from one server cannot
    // show up in the next one's answer.
    const auto ask = [&](int32_t slot) {
        std::vector<int32_t> answer(kTagNameMatches);
        int32_t answerCount = 0;
        const IoServerCalls::SlotAnswer result
            = _calls->GetChannelByTagNameAtSlot(slot, first, tag.data(), answer.data(), &answerCount);
        // A late answer or a status other than 0 changes nothing, which keeps the result of an
        // earlier slot.
        if (result.inTime && result.status == 0)
            count = CopyCounted(answerCount, answer, channelNumbers, kTagNameMatches);
    };
    if (IsMainSelected(kSelectActive, ServerTestKind::Usable))
        ask(kMainSlot);
    if (IsBackupSelected(kSelectActive, ServerTestKind::Usable))
        ask(kBackupSlot);
    // The local slot is selected with kSelectAnyAtShutdown, not kSelectActive as above. Being
    // asked last, it takes precedence over both others.
    if (IsLocalSelected(kSelectAnyAtShutdown, ServerTestKind::Usable))
        ask(kLocalSlot);
    return true;
}

bool CServerConnection::GetChannelTextValue(int32_t count, const int32_t* channelNumbers, _CHANNELRDTEXT* texts)
{
    const int32_t capacity = std::max(0, count);
    std::vector<_CHANNELRDTEXT> answer(static_cast<std::size_t>(capacity));
    const bool ok = (capacity == 0 || (channelNumbers != nullptr && texts != nullptr))
        && _calls->GetChannelTextValue(capacity, channelNumbers, answer.data()).ok;
    if (!ok) {
        // Only the first entry is reset. With a capacity of 5, texts[1] to texts[4] keep their old
        // contents, so the return value has to be checked before the array is read.
        if (capacity > 0)
            texts[0] = _CHANNELRDTEXT{};
        return false;
    }
    // The whole capacity comes back; the work item zeroed it before the call.
    std::copy(answer.begin(), answer.end(), texts);
    // The call reports no count of its own, so the loop covers the full capacity.
    for (int32_t i = 0; i < capacity; ++i)
        Terminate(texts[i].text);
    return true;
}

bool CServerConnection::GetChannelDataTest(int32_t channelNumber, ChannelStatusAnswer& answer, int32_t selector)
{
    return ClearUnless(_calls->GetChannelDataTestOn(selector, channelNumber, &answer).ok, answer);
}

bool CServerConnection::GetPickTempDlg(std::string_view templateName, int32_t templateNumber,
                                       PickTemplateDialogRecord& record)
{
    // The array starts zeroed and at most its size minus 1 characters are copied, so a name that
    // is too long is cut and still ends with a terminator. The view itself need not have one, so
    // its data cannot go to the call directly.
    std::array<char, kIoTemplateNameBytes> name{};
    std::copy_n(templateName.begin(), std::min(templateName.size(), name.size() - 1), name.begin());
    return ClearUnless(_calls->GetPickTempDlg(name.data(), templateNumber, &record).ok, record);
}

bool CServerConnection::GetPickTempCtrl(int32_t templateNumber, int32_t& itemCount, PickTemplateControlRecord* records,
                                        int32_t& count)
{
    // This early return leaves itemCount and count alone, whereas a failed call sets both to 0.
    if (records == nullptr)
        return false;
    int32_t answerItems = 0;
    std::vector<PickTemplateControlRecord> answer(kPickTemplateItems);
    int32_t answerCount = 0;
    if (!_calls->GetPickTempCtrl(templateNumber, 0, kPickTemplateItems, &answerItems, answer.data(), &answerCount).ok) {
        itemCount = 0;
        count = 0;
        records[0] = PickTemplateControlRecord{};
        return false;
    }
    // The loader walks the item count: never past the records it has.
    itemCount = std::clamp(answerItems, 0, kPickTemplateItems);
    count = CopyCounted(answerCount, answer, records, kPickTemplateItems);
    return true;
}

// --- texts, alternative font, buttons and job messages ---

bool CServerConnection::GetLangTextStruct(int32_t firstIndex, int32_t capacity, int32_t& total,
                                          LanguageTextRecord* records, int32_t& count)
{
    const int32_t size = std::max(0, capacity);
    int32_t answerTotal = 0;
    std::vector<LanguageTextRecord> answer(static_cast<std::size_t>(size));
    int32_t answerCount = 0;
    const bool ok = (size == 0 || records != nullptr)
        && _calls->GetLangTextStruct(firstIndex, size, &answerTotal, answer.data(), &answerCount).ok;
    if (!ok) {
        total = 0;
        count = 0;
        return false;
    }
    // total is floored at 0 but not limited to size, so it can be larger than count. Loops over
    // records must use count, as the one below does.
    total = std::max(0, answerTotal);
    count = CopyCounted(answerCount, answer, records, size);
    for (int32_t i = 0; i < count; ++i) {
        Terminate(records[i].mainText);
        Terminate(records[i].alternativeText);
    }
    return true;
}

// faceName must not be null and needs room for kFaceNameUnits units. The call fills locals, so
// font and faceName change only once the outcome is known, and then together.
bool CServerConnection::GetAltFontData(AltFontValues& font, char16_t* faceName)
{
    AltFontValues answer;
    std::array<char16_t, kFaceNameUnits> answerName{};
    AltFontValues& f = answer;
    if (!_calls
             ->GetAltFontData(&f.weight, &f.height, &f.charSet, &f.outPrecision, &f.clipPrecision, &f.quality,
                              &f.pitchAndFamily, answerName.data())
             .ok) {
        font = AltFontValues{};
        faceName[0] = 0;
        return false;
    }
    font = answer;
    CopyBoundedText(faceName, answerName.data(), kFaceNameUnits);
    return true;
}

bool CServerConnection::GetTopButtonDesc(int32_t buttonIndex, int32_t useAltLanguage, int32_t acceptUnattended,
                                         TopButtonDescription& description)
{
    const bool ok = ClearUnless(
        _calls->GetTopButtonDesc(buttonIndex, useAltLanguage, acceptUnattended, &description).ok, description);
    // Runs after a failure too, unlike in GetJobMessageList, which returns before it terminates
    // anything.
    Terminate(description.text);
    return ok;
}

bool CServerConnection::GetBotButtonsDesc(int32_t page, BottomButtonDescription* buttons)
{
    if (buttons == nullptr)
        return false;
    // The button texts may fill their 15 units without a terminator; readers bound them.
    const bool ok = _calls->GetBotButtonsDesc(page, buttons).ok;
    // The call wrote into the caller's array, so a failure could leave part of an answer there.
    // buttons must therefore have room for kBottomButtonCount records.
    if (!ok)
        ZeroRecords(buttons, kBottomButtonCount);
    return ok;
}

bool CServerConnection::GetJobMessage(JobMessage& message, int32_t selector)
{
    return ClearUnless(_calls->GetJobMessageOn(selector, &message).ok, message);
}

bool CServerConnection::GetJobMessageList(int32_t useAltLanguage, JobMessageList& list)
{
    if (!ClearUnless(_calls->GetJobMessageList(useAltLanguage, &list).ok, list))
        return false;
    Terminate(list.text);
    for (auto& text : list.texts)
        Terminate(text);
    return true;
}
