#pragma once

#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/IChannelListInputBoxUserAction.h"
#include "Mimics/DrawingLib/UserActions/ICheckBoxUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

#include <cstdint>

namespace Drawing::Windows {

// The operator's channel list beside its input box: the typed number or tag
// name adds channels to the nearest list (exactly a ChannelList, no class
// derived from it); the input box then proposes the next number.
class AddChannelToChannelList : public UserAction,
                                public ICheckBoxUserAction,
                                public IButtonUserAction,
                                public IChannelListInputBoxUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelNumberPD; // "ChannelNumber"

    AddChannelToChannelList() noexcept = default;
    AddChannelToChannelList(const AddChannelToChannelList& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    int32_t GetLogCategory() const override;
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t channelNumber);

    // The C library's reading of a decimal number: leading blanks and a sign,
    // digits up to the first other character, 0 without digits; beyond the
    // 32-bit range no channel number.
    static uint32_t ReadTypedNumber(const StringBuffer& text);

private:
    uint32_t _channelNumber = 0;
    // The text last handled, for the log line of a tag name.
    StringBuffer _typedTag;
};

// Empties the nearest channel list and the last input box beside it.
class ResetChannelList : public UserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType;

    ResetChannelList() noexcept = default;
    ResetChannelList(const ResetChannelList& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    int32_t GetLogCategory() const override;
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;
};

} // namespace Drawing::Windows
