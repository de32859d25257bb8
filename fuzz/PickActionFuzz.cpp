// The older pages' pick actions: the text of a pick definition, and the
// position a pick dialog shows and reads back. The bytes give a channel value
// shown as a position (degrees and minutes, as the server sends it), then the
// texts the operator types into the degrees, minutes and seconds fields, one
// a line; the rest of the input is also read as a pick definition.
//   8 bytes     the channel value (a double)
//   the rest    texts, one a line

#include "FuzzQtApplication.h"
#include "FuzzSupport.h"
#include "MimicServer/CMimicView.h"
#include "MimicServer/CPickActionDlg.h"
#include "MimicServer/CVariable.h"
#include "MimicServer/IPickActionChoosers.h"
#include "MimicServer/IPickActionView.h"
#include "app/station/PickTemplates.h"
#include "dialogs/IDlgMsgBoxScreen.h"

#include <QLineEdit>
#include <QPoint>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class QuietView : public IPickActionView {
public:
    bool CheckControlAccess(bool) override { return true; }
    bool GetActiveMimicNumber(int32_t& number) const override
    {
        number = 7;
        return true;
    }
    bool IsMimicLocked() const override { return false; }
    void RemovePickActionDialog(const std::u16string&) override {}
    void FocusMimicView() override {}
    void ShowOrReloadMimic(int32_t) override {}
    int32_t CurrentPagePosition() const override { return 0; }
    void CreatePickDialogFont(const PickTemplateDialogRecord&, CPickActionDlg&) const override {}
};

class NoChoosers : public IPickActionChoosers {
public:
    bool ChooseColour(QWidget*, uint32_t, uint32_t&) override { return false; }
    bool ChooseFile(QWidget*, const std::u16string&, const std::u16string&, std::u16string&) override { return false; }
    void CancelFileChooser() override {}
    void ShowMessage(QWidget*, const std::u16string&) override {}
};

class FixedScreen : public IDlgMsgBoxScreen {
public:
    void GetScreenSize(int& width, int& height) const override
    {
        width = 1280;
        height = 1024;
    }
    bool GetScreenRect(Rect&) const override { return false; }
};

// The fixed position fields of a dialog without position items.
constexpr int kDegrees = 60;
constexpr int kMinutes = 61;
constexpr int kSeconds = 62;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    ZvFuzz::EnsureQtApplication();
    static QuietView view;
    static NoChoosers choosers;
    static FixedScreen screen;
    static PickTemplates templates;
    // One dialog for every input: its two hundred pooled controls are made once.
    static CPickActionDlg* dialog = [] {
        auto* made = new CPickActionDlg(CPickActionDlg::Services{view, templates, choosers, screen});
        made->SetPickContext(u"PB:PUMP1", nullptr, QPoint(100, 100), 0);
        return made;
    }();

    ZvFuzz::Bytes bytes(data, size);
    const std::string_view rest = bytes.Rest();
    CMimicView::PickActionHasOperations(QString::fromUtf8(rest.data(), qsizetype(rest.size())).toStdU16String());

    const double value = bytes.Take<double>();
    dialog->ShowPosition(value, kDegrees);
    dialog->ReadPosition(-1);
    for (const int id : {kDegrees, kMinutes, kSeconds}) {
        const std::string_view line = bytes.TakeUntil('\n');
        const QString text = QString::fromUtf8(line.data(), qsizetype(line.size()));
        if (auto* edit = qobject_cast<QLineEdit*>(dialog->Control(id)))
            edit->setText(text);
        double number = 0;
        CVariable::ReadNumber(text.toStdU16String(), number);
    }
    dialog->ReadPosition(-1);
    dialog->WritePositions();
    return 0;
}
