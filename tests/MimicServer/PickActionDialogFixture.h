/*
 * Lets tests build and drive a real pick-action dialog whose view, choosers and message-box screen
 * are fakes. A test calls StartWithTemplates, then Build, then Open: Build reads through the
 * template store made by the first step, and Open works on the dialog made by the second. The
 * fakes answer from public members that a test may set beforehand and record their calls in
 * others. The dialog is watched through a QPointer, so a test can see that it has gone.
 */
#pragma once

#include "MimicServer/CPickActionDlg.h"
#include "MimicServer/CVariable.h"
#include "MimicServer/IPickActionChoosers.h"
#include "MimicServer/IPickActionView.h"
#include "MimicServer/PickActionFixture.h"
#include "TestSupport/QtApplication.h"
#include "app/station/PickTemplates.h"
#include "dialogs/IDlgMsgBoxScreen.h"
#include "platform/Utf.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class FakePickActionView : public IPickActionView {
public:
    bool CheckControlAccess(bool showMessages) override
    {
        accessChecks.push_back(showMessages);
        return true;
    }
    bool GetActiveMimicNumber(int32_t& number) const override
    {
        number = mimic;
        return active;
    }
    bool IsMimicLocked() const override { return locked; }
    void RemovePickActionDialog(const std::u16string& elementName) override { removed.push_back(elementName); }
    void FocusMimicView() override { ++focused; }
    void ShowOrReloadMimic(int32_t number) override { shownMimics.push_back(number); }
    int32_t CurrentPagePosition() const override { return 0; }
    // Uses the real font helper with the dialog's own vertical DPI, so the font follows the
    // display the test runs on.
    void CreatePickDialogFont(const PickTemplateDialogRecord& record, CPickActionDlg& dialog) const override
    {
        dialog.SetDialogFont(MakePickDialogFont(record, dialog.logicalDpiY()));
    }

    bool active = true;
    int32_t mimic = 7;
    bool locked = false;
    std::vector<bool> accessChecks;
    std::vector<std::u16string> removed;
    int focused = 0;
    std::vector<int32_t> shownMimics;
};

class FakePickActionChoosers : public IPickActionChoosers {
public:
    bool ChooseColour(QWidget*, uint32_t initial, uint32_t& chosen) override
    {
        initialColours.push_back(initial);
        chosen = colour;
        return colourChosen;
    }
    bool ChooseFile(QWidget*, const std::u16string&, const std::u16string&, std::u16string& chosen) override
    {
        ++fileChoosers;
        // The hook runs before file and fileChosen are read, so it can act as if the chooser were
        // open and still change the answer.
        if (whileChoosing)
            whileChoosing();
        chosen = file;
        return fileChosen;
    }
    // Counts the call and does nothing else; a ChooseFile in progress still returns its own
    // answer.
    void CancelFileChooser() override { ++cancelledChoosers; }
    void ShowMessage(QWidget*, const std::u16string& text) override { messages.push_back(text); }

    uint32_t colour = 0x00FF00;
    bool colourChosen = true;
    std::vector<uint32_t> initialColours;
    std::u16string file;
    bool fileChosen = true;
    int fileChoosers = 0;
    std::function<void()> whileChoosing;
    int cancelledChoosers = 0;
    std::vector<std::u16string> messages;
};

class FakeMsgBoxScreen : public IDlgMsgBoxScreen {
public:
    void GetScreenSize(int& width, int& height) const override
    {
        width = 1280;
        height = 1024;
    }
    bool GetScreenRect(Rect&) const override { return false; }
};

// A pick-action dialog built from the test templates the simulated servers
// hold, over a fake view and fake choosers.
class PickActionDialogFixture : public PickActionFixture {
protected:
    void SetUp() override
    {
        // Widgets need a QApplication, so it is ensured before anything else is set up.
        TestSupport::EnsureQtApplication();
        PickActionFixture::SetUp();
    }

    void StartWithTemplates(const std::string& extra = {})
    {
        // The extra text is joined to the file's text with no separator, so it has to be in the
        // same format.
        StartWith(ReadFixture("pick-templates.txt") + extra);
        templates = std::make_unique<PickTemplates>(connection.get());
    }

    void TearDown() override
    {
        // The pointer is null if the dialog has already gone, and deleting null does nothing.
        // Deferred deletions are then flushed while the templates and the connection still exist.
        delete dialog.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        templates.reset();
        PickActionFixture::TearDown();
    }

    // Builds the named template; the dialog stays hidden.
    bool Build(const std::u16string& name)
    {
        templates->LoadPickDialogTemplate(name, 0);
        dialog = new CPickActionDlg(CPickActionDlg::Services{view, *templates, choosers, screen});
        dialog->SetPickContext(u"PB:PUMP1", nullptr, QPoint(100, 100), 0);
        // A failed build deletes the unfinished dialog at once, which also clears the QPointer, so
        // Closed() then returns true.
        if (!BuildPickActionDialog(name, *dialog)) {
            delete dialog.data();
            return false;
        }
        return true;
    }

    // The view's part of opening: bind, fill and show.
    void Open()
    {
        // The controls are filled before the dialog is shown. When CheckPreWarning returns true,
        // the dialog is still filled but not shown here.
        const bool warned = dialog->CheckPreWarning();
        dialog->FillControls();
        dialog->ApplyDynamicText(true);
        if (!warned) {
            dialog->show();
            dialog->activateWindow();
        }
        QCoreApplication::processEvents();
    }

    CVariable& Var(const std::u16string& key)
    {
        // An unknown key fails the test without stopping it: the caller gets a spare variable. The
        // spare is static, so the reference stays valid, but changes made to it last into later
        // calls.
        CVariable* variable = dialog->Variable(key);
        EXPECT_NE(variable, nullptr) << platform::ToUtf8(key);
        static CVariable none;
        return variable != nullptr ? *variable : none;
    }

    bool Closed()
    {
        // processEvents does not deliver deferred deletions, so they are sent explicitly; a
        // deletion asked for with deleteLater takes effect here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dialog.isNull();
    }

    FakePickActionView view;
    FakePickActionChoosers choosers;
    FakeMsgBoxScreen screen;
    std::unique_ptr<PickTemplates> templates;
    QPointer<CPickActionDlg> dialog;
};
