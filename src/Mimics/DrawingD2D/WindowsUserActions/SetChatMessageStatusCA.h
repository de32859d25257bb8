#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

#include <cstdint>

namespace Drawing::Windows {

inline constexpr EnumNameValuePair kMessageStatusNames[] = {
    {u"Read", 2},
    {u"Done", 3},
    {nullptr, 0},
};
inline constexpr char16_t kMessageStatusTypeName[] = u"SetMessageStatus";
using MessageStatusPDTraits = EnumPDTraits<int32_t, kMessageStatusNames, kMessageStatusTypeName>;

// Marks the message selected in the page's chat list as read or done.
// GUI thread only.
class SetChatMessageStatusCA : public UserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<MessageStatusPDTraits> SetMessageStatusPD; // "SetMessageStatusPD"

    SetChatMessageStatusCA() noexcept = default;
    SetChatMessageStatusCA(const SetChatMessageStatusCA& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    void GetDescription(StringBuffer& description) const override;
    // Throws Drawing::Exception when the page holds no chat list; with no
    // message selected nothing is sent.
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    int32_t GetStatus() const noexcept { return _status; }
    void SetStatus(int32_t status);

private:
    int32_t _status = 2;
};

} // namespace Drawing::Windows
