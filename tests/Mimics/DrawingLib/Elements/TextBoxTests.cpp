/*
 * Tests a text entry box: registration and XML form, keyboard entry, error flashing, translation,
 * scrolling, text placement and redraw requests. The fixture puts boxes on a page root attached to
 * a fake project, with fakes for host, window, session and timer. An entry follows one path: Press
 * makes the box ask the window for input, ConfirmKeyboardInput hands the text back, and the box
 * checks permission, stores the text and runs its actions, which TextEntryTestAction records. Time
 * moves through the scheduler's AdvanceBy, so flashing can be followed tick by tick. Drawing is
 * judged by the calls a recording renderer keeps.
 */
#include "../Xml/XmlTestSupport.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "Mimics/DrawingLib/UserActions/ITextBoxUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"
#include "Mimics/DrawingLib/Xml/XmlObjectReader.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakeLoginSession.h"
#include "TestSupport/FakePlayWindow.h"
#include "TestSupport/FakeProjectOrFrame.h"
#include "TestSupport/ManualScheduler.h"
#include "TestSupport/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Drawing;

namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

// A text-entered action: records the box's text when it runs, may throw,
// and accepts or rejects the entry as the test says.
class TextEntryTestAction : public UserAction, public ITextBoxUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<StringPDTraits> NamePD;

    const TypeDescriptor* GetType() const override { return &StaticType; }
    // The copy takes the recorded texts and the test's settings along, so a clone does not start
    // with an empty record.
    ObjectRef<Object> Clone() const override { return MakeObject<TextEntryTestAction>(*this); }
    int32_t GetLogCategory() const override { return 4; }
    void GetDescription(StringBuffer& description) const override { description = name; }
    void Execute(IDrawingApplication*, IPlayWindow*, IProjectOrFrame*) override
    {
        // The text is recorded before the throw, so a failing run still counts as seen. The cast
        // is unchecked and holds as long as the owner is a TextBox, which AddAction sees to.
        seen.emplace_back(static_cast<TextBox*>(GetOwner())->GetText().View());
        if (failure != nullptr)
            throw Exception(failure);
    }
    bool WasInputAccepted() override { return accepts; }

    StringBuffer GetName() const { return name; }
    void SetName(const StringBuffer& value) { name = value; }

    StringBuffer name;
    std::vector<std::u16string> seen;
    // Null lets Execute succeed; otherwise this message is thrown. The pointer is not owned, so it
    // should point to a string literal.
    const char16_t* failure = nullptr;
    bool accepts = true;
};

StaticValuePropertyDescriptor<StringPDTraits> TextEntryTestAction::NamePD(
    {.name = u"Name"}, StringBuffer(),
    MemberAccessors<StringPDTraits, &TextEntryTestAction::GetName, &TextEntryTestAction::SetName>());
PropertyDescriptor* const kTextEntryTestActionPDs[] = {&TextEntryTestAction::NamePD};
// The first argument is the element name in XML and differs from the class name: a page holding
// this action must say TextEntryTestUserAction. The creation function lets the reader build one
// from that name.
const TypeDescriptor TextEntryTestAction::StaticType(u"TextEntryTestUserAction", nullptr, &UserAction::StaticType,
                                                     &CreateObject<TextEntryTestAction>, kTextEntryTestActionPDs);

// A text box on a playing page shown in one play window. Layouts have
// fixed metrics: 7 per character, 16 per line, baseline 12.
class TextBoxTest : public testing::Test {
protected:
    TextBoxTest()
    {
        application.scheduler = &scheduler;
        application.loginSession = &session;
        context.colorTable = table.Get();
        context.window = &window;
        context.projectOrFrame = &project;
        project.playWindows = {&window};
        window.project = &project;
        // The page is attached last, when the project already knows its play window.
        root->AttachProjectOrFrame(&project);
    }
    // The destructor body runs before the members are destroyed, so the project is still alive
    // when the page lets go of it.
    ~TextBoxTest() override { root->DetachProjectOrFrame(&project); }

    template <class T = TextBox>
    ObjectRef<T> AddBox(const Rect& bounds = {10.0f, 20.0f, 100.0f, 50.0f})
    {
        ObjectRef<T> box = MakeObject<T>();
        box->SetBounds(bounds, false);
        // The page takes its own reference, so a box lives on when a test drops the returned one.
        // The returned one in turn keeps it alive after it leaves the page.
        root->AppendChild(box.Get());
        return box;
    }
    ObjectRef<TextEntryTestAction> AddAction(TextBox& box, const char16_t* name, bool accepts = true)
    {
        auto action = MakeObject<TextEntryTestAction>();
        action->name = StringBuffer(name);
        action->accepts = accepts;
        // Inserting at the current count appends, so the actions run in the order in which they
        // were added. The box is passed along because the list makes it the owner of the action.
        box.GetTextEnteredActions().Insert(&box, box.GetTextEnteredActions().GetCount(), action.Get());
        return action;
    }

    std::vector<TestSupport::RendererCall> Draw(TextBox& box)
    {
        TestSupport::RecordingRenderer renderer;
        box.Draw(renderer, context);
        return renderer.calls;
    }
    std::vector<TestSupport::RendererCall> TextCalls(TextBox& box)
    {
        std::vector<TestSupport::RendererCall> result;
        for (const TestSupport::RendererCall& call : Draw(box)) {
            if (call.name == "DrawTextLayout")
                result.push_back(call);
        }
        return result;
    }
    // Gives the colour of the first fill, or 0 when nothing was filled, which cannot be mistaken
    // for an opaque colour.
    uint32_t FillArgb(TextBox& box)
    {
        for (const TestSupport::RendererCall& call : Draw(box)) {
            if (call.name == "FillRectangle")
                return call.argb;
        }
        return 0;
    }
    uint32_t Argb(Color color) const { return table->GetArgb(color, application.selectedTheme); }
    // A box shows that it took a press by capturing it, so the captured element is the answer.
    // Null means that it left the press alone.
    bool Press(TextBox& box, float x, float y, bool playMode = true)
    {
        Element* captured = nullptr;
        box.OnMouseDown(&window, playMode, x, y, captured);
        return captured == &box;
    }

    // Members are built in this order and destroyed in reverse: the application exists before the
    // colour table and the page root are made, and outlives them.
    TestSupport::FakeDrawingApplication application;
    TestSupport::ManualScheduler scheduler;
    TestSupport::FakeLoginSession session;
    TestSupport::FakePlayWindow window;
    TestSupport::FakeProjectOrFrame project;
    ObjectRef<ColorTable> table = MakeObject<ColorTable>();
    ObjectRef<ProjectRootElement> root = MakeObject<ProjectRootElement>();
    DrawContext context;
};

TEST_F(TextBoxTest, RegisteredAndWrittenWithItsFontAlways)
{
    const char16_t name[] = u"TextBox";
    const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name, name + 7);
    ASSERT_EQ(type, &TextBox::StaticType);
    EXPECT_EQ(type->GetBase(), &Rectangle::StaticType);
    EXPECT_EQ(type->GetDisplayName(), nullptr);
    std::vector<std::u16string> names;
    for (PropertyDescriptor* pd : type->GetDescriptors())
        names.emplace_back(pd->GetName());
    // The list holds what the type itself adds. FillColor is absent because it belongs to
    // Rectangle, although the box answers GetFillColorPD with that inherited descriptor.
    EXPECT_EQ(names,
              (std::vector<std::u16string>{u"HorzAlignment",
                                           u"VertAlignment",
                                           u"TextColor",
                                           u"TextEnteredErrorColor",
                                           u"LeftRightPadding",
                                           u"TopBottomPadding",
                                           u"Font",
                                           u"Text",
                                           u"AutoSize",
                                           u"Multiline",
                                           u"KeepHorizontal",
                                           u"TextEnteredAction",
                                           u"TextEnteredActions",
                                           u"TabIndex",
                                           u"TextType",
                                           u"ObfuscateTexts",
                                           u"UseDefaultOSK",
                                           u"Rotation",
                                           u"VertScrollBarSize",
                                           u"EnableVertScrollBar",
                                           u"ScrollBarFillColor",
                                           u"ScrollButtonFillColor",
                                           u"ScrollArrowFillColor"}));
    const ObjectRef<Object> created = type->CreateInstance();
    auto* box = dynamic_cast<TextBox*>(created.Get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetText().View(), u"(Text)");
    ASSERT_NE(box->GetTextLayout(), nullptr);
    ASSERT_FALSE(application.textFormatRequests.empty());
    EXPECT_EQ(application.textFormatRequests.back().font, Font::GetDefaultControlFont());
    EXPECT_TRUE(application.textFormatRequests.back().multiLine);
    // A maximum width of 0 stands for no wrapping, the state of a box that is not Multiline.
    EXPECT_EQ(application.textFormatRequests.back().maxWidth, 0.0f);
    // The text is left out because it still has its default value, while the font is written
    // although it is the default one too.
    EXPECT_EQ(XmlTests::WriteDocument(created.Get()), kDeclaration + "<TextBox Font=\"Segoe UI;18.0;B;N;N\"/>\r\n");
    EXPECT_EQ(box->GetTextPD(), &TextBox::TextPD);
    EXPECT_EQ(box->GetTabIndexPD(), &TextBox::TabIndexPD);
    EXPECT_EQ(box->GetFillColorPD(), &Rectangle::FillColorPD);
}

TEST_F(TextBoxTest, PageIsReadAndWrittenBackByteForByte)
{
    // The attributes stand in the order in which the writer puts them. Apart from the font, a
    // value equal to its default would be left out on writing, and the comparison at the end would
    // fail.
    const std::string page = kDeclaration
        + "<TextBox Width=\"120\" Height=\"40\" X=\"5\" Y=\"6\" BorderWidth=\"2\" HorzAlignment=\"Left\" "
          "VertAlignment=\"Baseline\" TextColor=\"Red\" TextEnteredErrorColor=\"Blue\" LeftRightPadding=\"4\" "
          "TopBottomPadding=\"1.5\" Font=\"Arial;12.0;N;I;N\" Text=\"Pump 1\" Multiline=\"True\" "
          "KeepHorizontal=\"True\" TabIndex=\"3\" TextType=\"UserName\" UseDefaultOSK=\"False\" Rotation=\"90\" "
          "VertScrollBarSize=\"12\" EnableVertScrollBar=\"True\" ScrollBarFillColor=\"Red\" "
          "ScrollButtonFillColor=\"Blue\" ScrollArrowFillColor=\"Green\"/>\r\n";
    XmlObjectReader reader(XmlTests::Bytes(page), StringBuffer());
    reader.ReadXmlDeclaration(nullptr);
    const ObjectRef<Object> object = reader.ReadObject();
    auto* box = dynamic_cast<TextBox*>(object.Get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetHorzAlignment(), HorzAlignment::Left);
    EXPECT_EQ(box->GetVertAlignment(), VertAlignment::Baseline);
    // The three letters behind the size map to the three flags in order: N, I, N gives false,
    // true, false.
    EXPECT_EQ(box->GetFont(), (Font(StringBuffer(u"Arial"), 12.0f, false, true, false)));
    EXPECT_EQ(box->GetText().View(), u"Pump 1");
    EXPECT_EQ(box->GetTextType(), _TEXT_ENUM_TYPE::UserName);
    EXPECT_FALSE(box->GetUseDefaultOSK());
    // The scroll bar colours are properties of the box that are handed on to the bar it contains;
    // ScrollButtonFillColor arrives there as the face colour.
    EXPECT_EQ(box->GetScrollBar().GetFaceColor(), Color::Blue);
    EXPECT_EQ(XmlTests::WriteDocument(box), page);

    // AutoSize is accepted and dropped; the old single-action element is skipped.
    XmlObjectReader older(XmlTests::Bytes(kDeclaration
                                          + "<TextBox AutoSize=\"true\" Text=\"A\"><TextEnteredAction><Nothing/>"
                                            "</TextEnteredAction></TextBox>"),
                          StringBuffer());
    older.ReadXmlDeclaration(nullptr);
    const ObjectRef<Object> old = older.ReadObject();
    ASSERT_NE(old, nullptr);
    // Neither of the two older items comes back on writing, so loading and saving such a page
    // brings it to the present form, with the font added.
    EXPECT_EQ(XmlTests::WriteDocument(old.Get()),
              kDeclaration + "<TextBox Font=\"Segoe UI;18.0;B;N;N\" Text=\"A\"/>\r\n");
}

TEST_F(TextBoxTest, SettersClampTheirValues)
{
    const ObjectRef<TextBox> box = AddBox();
    // An angle is cut toward zero to a whole number of quarter turns and then reduced by full
    // turns, keeping its sign. 450 is five quarters, less 360 leaves 90; -100 is cut to -90; 89.9
    // holds no full quarter and gives 0; -270 stays negative and does not become 90.
    const std::pair<float, float> rotations[]
        = {{450, 90}, {-100, -90}, {89.9f, 0}, {360, 0}, {-270, -270}, {180, 180}};
    for (const auto& [given, stored] : rotations) {
        box->SetRotation(given);
        EXPECT_EQ(box->GetRotation(), stored) << given;
    }
    // -1 is the lowest tab index kept, so -5 is raised to it. The scroll bar size below has its
    // floor at 0.
    box->SetTabIndex(-5);
    EXPECT_EQ(box->GetTabIndex(), -1);
    box->SetTabIndex(4);
    EXPECT_EQ(box->GetTabIndex(), 4);
    box->SetVertScrollBarSize(-3.0f);
    EXPECT_EQ(box->GetVertScrollBarSize(), 0.0f);
    EXPECT_FALSE(TextBox::AutoSizePD.GetValue(box.Get()));
    // The property can be set without an error, but the value is not stored: it reads false before
    // and after.
    TextBox::AutoSizePD.SetValue(box.Get(), true);
    EXPECT_FALSE(TextBox::AutoSizePD.GetValue(box.Get()));
}

TEST_F(TextBoxTest, PasswordIsKeptDrawnMaskedAndNeverWritten)
{
    const ObjectRef<TextBox> box = AddBox();
    box->SetTextType(_TEXT_ENUM_TYPE::PassWord);
    // Choosing the password type turns the masking on by itself; the test does not set that flag.
    EXPECT_TRUE(box->GetObfuscateTexts());
    ASSERT_TRUE(Press(*box, 20.0f, 30.0f)); // a password box takes input without actions
    window.ConfirmKeyboardInput(u"s3cr7");
    // The actions read the clear text.
    EXPECT_EQ(box->GetText().View(), u"s3cr7");
    const auto calls = TextCalls(*box);
    ASSERT_EQ(calls.size(), 1u);
    // Five typed characters give five asterisks: one mark for one character.
    EXPECT_EQ(calls[0].string, u"*****");
    const std::string written = XmlTests::WriteDocument(box.Get());
    EXPECT_EQ(written.find("s3cr7"), std::string::npos);
    // Looking for the attribute name as well as the typed text also catches a masked text being
    // written. The masking flag need not be in the file, since setting the type brings it back.
    EXPECT_EQ(written.find("Text="), std::string::npos);
    EXPECT_EQ(written.find("ObfuscateTexts"), std::string::npos);
    EXPECT_NE(written.find("TextType=\"PassWord\""), std::string::npos);

    // Back to a plain box: the text shows and is written again.
    box->SetTextType(_TEXT_ENUM_TYPE::Default);
    EXPECT_FALSE(box->GetObfuscateTexts());
    EXPECT_EQ(TextCalls(*box)[0].string, u"s3cr7");
}

TEST_F(TextBoxTest, PressOffersKeyboardInputOnlyWhenItMayTakeIt)
{
    const ObjectRef<TextBox> plain = AddBox();
    // With neither an action nor a special text type there is nothing an entry could serve, so the
    // box refuses the press. The user name type below is enough to change that, even without
    // actions.
    EXPECT_FALSE(plain->CanReceiveKeyboardInput());
    EXPECT_FALSE(Press(*plain, 20.0f, 30.0f));
    EXPECT_TRUE(window.keyboardInputRequests.empty());

    const ObjectRef<TextBox> user = AddBox();
    user->SetTextType(_TEXT_ENUM_TYPE::UserName);
    EXPECT_FALSE(Press(*user, 20.0f, 30.0f, false)); // page being edited
    // x = 5 lies left of the box, which spans 10 to 110.
    EXPECT_FALSE(Press(*user, 5.0f, 30.0f));         // outside
    EXPECT_TRUE(window.keyboardInputRequests.empty());
    EXPECT_TRUE(Press(*user, 20.0f, 30.0f));
    ASSERT_EQ(window.keyboardInputRequests.size(), 1u);
    EXPECT_EQ(window.keyboardInputRequests[0].element, user.Get());
    // The box names itself as both element and context and adds its own handler, so the confirmed
    // text finds its way back to this box.
    EXPECT_EQ(window.keyboardInputRequests[0].context, user.Get());
    EXPECT_EQ(window.keyboardInputRequests[0].handler, user->GetTextEnteredHandler());
    EXPECT_TRUE(window.keyboardInputRequests[0].showOnScreenKeyboard);
    // This setting does not stop the entry; it changes the on-screen keyboard flag in the request.
    TextBox::UseDefaultOSKPD.SetValue(user.Get(), false);
    EXPECT_TRUE(Press(*user, 20.0f, 30.0f));
    EXPECT_FALSE(window.keyboardInputRequests.back().showOnScreenKeyboard);

    // Locked user actions on the page stop it.
    root->SetUserActionsLocked(true);
    EXPECT_FALSE(user->CanReceiveKeyboardInput());
    EXPECT_FALSE(Press(*user, 20.0f, 30.0f));
}

TEST_F(TextBoxTest, EntryNeedsPermissionAndAContainer)
{
    const ObjectRef<TextBox> box = AddBox();
    box->SetTextType(_TEXT_ENUM_TYPE::UserName);
    ASSERT_TRUE(Press(*box, 20.0f, 30.0f));

    // Permission is asked when the text is confirmed, not at the press: the press above was
    // accepted, and the answer set here afterwards still refuses the text.
    window.permissionAnswer = 0;
    window.ConfirmKeyboardInput(u"refused");
    EXPECT_EQ(box->GetText().View(), u"(Text)");
    ASSERT_EQ(window.permissionRequests.size(), 1u);
    EXPECT_EQ(window.permissionRequests[0].element, box.Get());
    EXPECT_EQ(window.permissionRequests[0].container, box->GetContainer());

    // A nonzero answer grants the entry; it need not be 1.
    window.permissionAnswer = 3;
    window.ConfirmKeyboardInput(u"taken");
    EXPECT_EQ(box->GetText().View(), u"taken");

    // Confirmed after the box left its page: nothing happens.
    box->RemoveFromContainer();
    window.ConfirmKeyboardInput(u"late");
    EXPECT_EQ(box->GetText().View(), u"taken");
    EXPECT_EQ(window.permissionRequests.size(), 2u);
}

TEST_F(TextBoxTest, RejectedEntryFlashesTheErrorColourTwice)
{
    const ObjectRef<TextBox> box = AddBox();
    const ObjectRef<TextEntryTestAction> action = AddAction(*box, u"check", false);
    box->SetBorderWidth(0.0f);
    const uint32_t normal = Argb(Color::Background);
    const uint32_t error = Argb(Color::Red);
    ASSERT_TRUE(Press(*box, 20.0f, 30.0f));
    window.ConfirmKeyboardInput(u"bad");
    // A box that is the window's input element is filled in the input colour, so that state has to
    // end before the fill can be compared with the normal colour.
    window.keyboardInputElement = nullptr; // the editor closed
    EXPECT_EQ(action->seen.size(), 1u);
    // A rejected text stays in the box. The rejection shows in the flag and the flashing, not in
    // the stored value.
    EXPECT_EQ(box->GetText().View(), u"bad");
    EXPECT_TRUE(box->IsInputRejected());
    EXPECT_TRUE(box->HasErrorTimer());

    std::vector<bool> shown;
    // The colour toggles at 300, 600, 900 and 1200: on, off, on, off. The fifth step shows that
    // nothing follows once the timer has ended.
    for (int tick = 0; tick < 5; ++tick) {
        scheduler.AdvanceBy(300);
        shown.push_back(FillArgb(*box) == error);
        // When the error colour is not shown, the fill must be the normal one, so a wrong third
        // colour is caught as well.
        if (!shown.back()) {
            EXPECT_EQ(FillArgb(*box), normal);
        }
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false, false}));
    // Its time is up: the timer is gone, the flag stays until the next entry.
    EXPECT_FALSE(box->HasErrorTimer());
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);
    EXPECT_TRUE(box->IsInputRejected());

    // A second rejection during the flash counts four toggles from the
    // current phase; the last toggle leaves the phase on, unseen.
    window.ConfirmKeyboardInput(u"again");
    scheduler.AdvanceBy(300); // on
    window.ConfirmKeyboardInput(u"and again");
    std::vector<bool> restarted;
    for (int tick = 0; tick < 4; ++tick) {
        scheduler.AdvanceBy(300);
        restarted.push_back(FillArgb(*box) == error);
    }
    // Starting from on, the four toggles give off, on, off, on. The fourth also ends the timer,
    // and the error colour needs a running timer to be drawn, hence the last false.
    EXPECT_EQ(restarted, (std::vector<bool>{false, true, false, false}));
    EXPECT_FALSE(box->HasErrorTimer());
}

TEST_F(TextBoxTest, RemovedBoxStopsItsErrorTimer)
{
    {
        // The inner block drops the test's own reference before time moves on. A timer left
        // registered would then call back into a box that may be gone, which is what the final
        // AdvanceBy, ten periods long, would bring out.
        const ObjectRef<TextBox> box = AddBox();
        AddAction(*box, u"check", false);
        ASSERT_TRUE(Press(*box, 20.0f, 30.0f));
        window.ConfirmKeyboardInput(u"bad");
        ASSERT_EQ(scheduler.GetTimerCount(), 1u);
        box->RemoveFromContainer();
    }
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);
    scheduler.AdvanceBy(3000);
}

TEST_F(TextBoxTest, EntryRunsTheActionsInOrderAndLogsEach)
{
    const ObjectRef<TextBox> box = AddBox();
    // Unlike the user name and password types, a plain box takes input once it has an action, as
    // the second check shows.
    EXPECT_FALSE(box->CanReceiveKeyboardInput());
    const ObjectRef<TextEntryTestAction> first = AddAction(*box, u"first");
    const ObjectRef<TextEntryTestAction> second = AddAction(*box, u"second");
    EXPECT_TRUE(box->CanReceiveKeyboardInput());
    ASSERT_TRUE(Press(*box, 20.0f, 30.0f));

    window.ConfirmKeyboardInput(u"42");
    // The actions read the entered text from the box.
    EXPECT_EQ(first->seen, (std::vector<std::u16string>{u"42"}));
    EXPECT_EQ(second->seen, (std::vector<std::u16string>{u"42"}));
    EXPECT_EQ(session.Descriptions(), (std::vector<std::u16string>{u"first", u"second"}));
    EXPECT_EQ(session.entries[1].category, 4);
    EXPECT_FALSE(box->IsInputRejected());
    EXPECT_FALSE(box->HasErrorTimer());

    // Refused: nothing runs and nothing is logged.
    window.permissionAnswer = 0;
    // The session still holds the two entries of the first text, so an unchanged count means that
    // the refused one added nothing.
    window.ConfirmKeyboardInput(u"43");
    EXPECT_EQ(first->seen.size(), 1u);
    EXPECT_EQ(session.entries.size(), 2u);

    // A failing action leaves to the play window: the rest do not run, the
    // failed one is not logged, and the entry gets no verdict.
    window.permissionAnswer = 1;
    first->failure = u"broken";
    second->accepts = false;
    EXPECT_THROW(window.ConfirmKeyboardInput(u"44"), Exception);
    // The text is stored before the actions run, since they read it from the box. It therefore
    // stays when one of them throws.
    EXPECT_EQ(box->GetText().View(), u"44");
    // The first action has now run for 42 and 44, the second for 42 alone. The second was set to
    // reject, but it did not run, so no rejection is recorded.
    EXPECT_EQ(first->seen.size(), 2u);
    EXPECT_EQ(second->seen.size(), 1u);
    EXPECT_EQ(session.entries.size(), 2u);
    EXPECT_FALSE(box->IsInputRejected());

    // One rejecting action of several rejects the entry.
    first->failure = nullptr;
    window.ConfirmKeyboardInput(u"45");
    EXPECT_EQ(second->seen.back(), u"45");
    EXPECT_TRUE(box->IsInputRejected());
}

TEST_F(TextBoxTest, ActionsAreReadWrittenAndOwnedByTheBox)
{
    // Tabs and CR LF line ends are part of the comparison: the reader must accept them and the
    // writer must put them back in the same places.
    const std::string page = kDeclaration
        + "<TextBox Font=\"Segoe UI;18.0;B;N;N\">\r\n\t<TextEnteredActions>\r\n"
          "\t\t<TextEntryTestUserAction Name=\"a\"/>\r\n"
          "\t\t<TextEntryTestUserAction Name=\"b\"/>\r\n"
          "\t</TextEnteredActions>\r\n</TextBox>\r\n";
    XmlObjectReader reader(XmlTests::Bytes(page), StringBuffer());
    reader.ReadXmlDeclaration(nullptr);
    // This reference owns the box. The pointers and the list reference taken from it below are
    // borrowed and end with it.
    ObjectRef<Object> object = reader.ReadObject();
    auto* box = dynamic_cast<TextBox*>(object.Get());
    ASSERT_NE(box, nullptr);
    UserActionList& actions = box->GetTextEnteredActions();
    ASSERT_EQ(actions.GetCount(), 2u);
    auto* second = dynamic_cast<TextEntryTestAction*>(actions.GetItem(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->name.View(), u"b");
    EXPECT_EQ(second->GetOwner(), box);
    EXPECT_EQ(XmlTests::WriteDocument(box), page);

    // Only text-box actions are offered.
    const std::vector<const TypeDescriptor*> offered = TextBox::TextEnteredActionsPD.GetAllowedTypes(box);
    EXPECT_NE(std::find(offered.begin(), offered.end(), &TextEntryTestAction::StaticType), offered.end());
    for (const TypeDescriptor* type : offered) {
        const ObjectRef<Object> probe = type->CreateInstance();
        EXPECT_NE(dynamic_cast<ITextBoxUserAction*>(probe.Get()), nullptr);
    }

    // Removed, and at the box's end, an action has no owner any more.
    const ObjectRef<UserAction> first(actions.GetItem(0));
    const ObjectRef<UserAction> kept(second);
    actions.Remove(box, 0);
    EXPECT_EQ(first->GetOwner(), nullptr);
    EXPECT_EQ(actions.GetCount(), 1u);
    // Releasing the reference destroys the box, so box and actions must not be used from here on.
    // The owner is a plain pointer; unless it is cleared at this moment, the surviving action
    // would point to a dead box.
    object = ObjectRef<Object>();
    EXPECT_EQ(kept->GetOwner(), nullptr);
}

TEST_F(TextBoxTest, TextIsShownInTheCurrentLanguageAndKeptInTheFirst)
{
    Dictionary& dictionary = Dictionary::Instance();
    const StringBuffer level(u"Level of the raw water tank");
    dictionary.AddPhrase(1, level, StringBuffer(u"Rohwassertank Stand"));
    // The dictionary is shared by the whole process, so the language is remembered here and put
    // back once the translated part is done.
    const int32_t savedLanguage = dictionary.GetCurrentLanguage();
    dictionary.SetCurrentLanguage(1);
    const ObjectRef<TextBox> box = AddBox();
    // Reads the text of the layout, which is what gets drawn, as opposed to GetText, which gives
    // the stored phrase.
    const auto shown = [&] { return std::u16string(box->GetTextLayout()->GetText().View()); };

    box->SetText(level);
    EXPECT_EQ(shown(), u"Rohwassertank Stand");
    // Read and written is the first-language phrase, not what is shown.
    EXPECT_EQ(box->GetText().View(), level.View());
    EXPECT_NE(XmlTests::WriteDocument(box.Get()).find("Text=\"Level of the raw water tank\""), std::string::npos);
    // A new font or wrapping keeps the translation.
    box->SetMultiline(true);
    EXPECT_EQ(shown(), u"Rohwassertank Stand");

    dictionary.SetCurrentLanguage(0);
    // Setting an equal text has an effect when the language has changed: the layout is filled
    // again from the phrase in the new language.
    box->SetText(box->GetText());
    EXPECT_EQ(shown(), u"Level of the raw water tank");
    dictionary.SetCurrentLanguage(savedLanguage);

    // Fewer than two letters: shown as it is and never collected.
    box->SetText(StringBuffer(u"12"));
    EXPECT_EQ(shown(), u"12");
    EXPECT_EQ(box->GetText().View(), u"12");
    // GetPhrase throws for a hash the dictionary does not hold, which is how the test sees that a
    // text was not collected.
    EXPECT_THROW(dictionary.GetPhrase(HashTranslatablePhrase(u"12").hash), std::out_of_range);

    // An entry while playing is not collected; a text set outside play is.
    box->StartPlaying();
    // The phrase must not be used by another test: the dictionary is shared, and a text collected
    // elsewhere would be found here, so the expected throw would not come.
    const StringBuffer entered(u"Entered in the text box in play");
    box->SetText(entered);
    EXPECT_EQ(box->GetText().View(), entered.View());
    EXPECT_THROW(dictionary.GetPhrase(HashTranslatablePhrase(entered.View()).hash), std::out_of_range);
    box->StopPlaying();
    const StringBuffer designed(u"Set in the text box in design");
    box->SetText(designed);
    // A collected text is stored under language 0 as its own phrase.
    EXPECT_EQ(dictionary.GetPhrase(HashTranslatablePhrase(designed.View()).hash).at(0).View(), designed.View());
}

TEST_F(TextBoxTest, MultilineBoxScrollsLineByLineWithTheWheel)
{
    const ObjectRef<TextBox> box = AddBox();
    box->SetMultiline(true);
    box->SetEnableVertScrollBar(true);
    box->SetText(StringBuffer(u"1\n2\n3\n4\n5\n6"));
    // Text rectangle 48 high: 3 of the 6 lines show.
    EXPECT_EQ(box->GetTextRect(), (Rect{11.0f, 21.0f, 78.0f, 48.0f}));
    EXPECT_EQ(box->GetScrollBar().GetBounds(), (Rect{89.0f, 21.0f, 20.0f, 48.0f}));
    EXPECT_EQ(box->GetScrollBar().GetMaximum(), 6);
    EXPECT_EQ(box->GetScrollBar().GetPageSize(), 3);

    EXPECT_TRUE(box->OnMouseWheel(&window, true, 20.0f, 30.0f, -120));
    EXPECT_EQ(box->GetScrollBar().GetPosition(), 1);
    auto calls = TextCalls(*box);
    ASSERT_EQ(calls.size(), 1u);
    // One line down moves the text up by one line height of 16. The clip then cuts off what leaves
    // the text rectangle.
    EXPECT_EQ(calls[0].transform, Matrix::Translation(0.0f, -16.0f));
    ASSERT_TRUE(calls[0].clip.has_value());
    EXPECT_EQ(*calls[0].clip, box->GetTextRect());

    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(box->OnMouseWheel(&window, true, 20.0f, 30.0f, -120));
    EXPECT_EQ(box->GetScrollBar().GetPosition(), 3);
    EXPECT_TRUE(box->OnMouseWheel(&window, true, 20.0f, 30.0f, 120));
    EXPECT_EQ(box->GetScrollBar().GetPosition(), 2);
    EXPECT_FALSE(box->OnMouseWheel(&window, false, 20.0f, 30.0f, 120));

    // A new text starts at its first line again.
    box->SetText(StringBuffer(u"a\nb\nc\nd"));
    EXPECT_EQ(box->GetScrollBar().GetPosition(), 0);
    EXPECT_EQ(box->GetScrollBar().GetMaximum(), 4);

    // The scroll bar is drawn when it has a page; without EnableVertScrollBar no wheel.
    TestSupport::RecordingRenderer renderer;
    box->Draw(renderer, context);
    EXPECT_EQ(renderer.CallsNamed("FillPolygon").size(), 2u);
    box->SetEnableVertScrollBar(false);
    EXPECT_FALSE(box->OnMouseWheel(&window, true, 20.0f, 30.0f, -120));
    EXPECT_FALSE(TextCalls(*box)[0].clip.has_value());
}

TEST_F(TextBoxTest, ScrollBarTakesPressAndDragThroughTheBox)
{
    const ObjectRef<TextBox> box = AddBox({0.0f, 0.0f, 100.0f, 100.0f});
    // Without a border the text rectangle is the full 100 high, and 100 / 16 gives 6 whole lines;
    // the partial seventh does not count.
    box->SetBorderWidth(0.0f);
    box->SetMultiline(true);
    box->SetEnableVertScrollBar(true);
    std::u16string lines;
    for (int i = 0; i < 60; ++i)
        lines += i == 0 ? u"x" : u"\nx";
    box->SetText(StringBuffer(lines)); // 60 lines, 6 per page
    ASSERT_EQ(box->GetScrollBar().GetPageSize(), 6);

    // A press on the down arrow scrolls and captures; the box offers no input.
    box->SetTextType(_TEXT_ENUM_TYPE::UserName);
    EXPECT_TRUE(Press(*box, 90.0f, 95.0f));
    EXPECT_EQ(box->GetScrollBar().GetPosition(), 1);
    EXPECT_TRUE(window.keyboardInputRequests.empty());
    // The release must leave no timer running, or the bar could go on scrolling with the button
    // up.
    box->OnMouseUp(&window, true, 90.0f, 95.0f);
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);

    // Thumb drag to the end.
    const Rect thumb = box->GetScrollBar().GetThumbRect();
    EXPECT_TRUE(Press(*box, 90.0f, thumb.y + 1.0f));
    // y = 500 is far below the box, so the drag has to be followed outside its bounds. The
    // position stops at 60 - 6 = 54, where the last page begins.
    box->OnMouseMove(&window, true, 90.0f, 500.0f);
    EXPECT_EQ(box->GetScrollBar().GetPosition(), 54);
    box->OnMouseUp(&window, true, 90.0f, 500.0f);
    EXPECT_EQ(box->GetScrollBar().GetPressedPart(), ScrollBar::kPartNone);
    // A press whose release never comes ends when the capture is taken back.
    EXPECT_TRUE(Press(*box, 90.0f, 5.0f));
    ASSERT_NE(box->GetScrollBar().GetPressedPart(), ScrollBar::kPartNone);
    // Losing the capture has to do the work of a release: the pressed part is cleared and the
    // timer stopped.
    box->OnCaptureLost(&window);
    EXPECT_EQ(box->GetScrollBar().GetPressedPart(), ScrollBar::kPartNone);
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);
    // A press in the text part still offers input.
    EXPECT_TRUE(Press(*box, 20.0f, 20.0f));
    EXPECT_EQ(window.keyboardInputRequests.size(), 1u);
}

TEST_F(TextBoxTest, MultilineLayoutWrapsAtTheTextWidth)
{
    const ObjectRef<TextBox> box = AddBox();
    box->SetText(StringBuffer(u"a long text"));
    EXPECT_EQ(box->GetTextLayout()->GetMaxWidth(), 0.0f); // single line: never wrapped
    box->SetWidth(300.0f);
    EXPECT_EQ(box->GetTextLayout()->GetMaxWidth(), 0.0f);
    // Turning wrapping on gives the existing text the inner width at once: 300 less a border of 1
    // on each side is 298.
    box->SetMultiline(true);
    EXPECT_EQ(box->GetTextLayout()->GetMaxWidth(), 98.0f + 200.0f);
    box->SetWidth(60.0f);
    EXPECT_EQ(box->GetTextLayout()->GetMaxWidth(), 58.0f);
    // A change of font must carry over both the wrapping width and the text.
    box->SetFont(Font(StringBuffer(u"Arial"), 10.0f));
    EXPECT_EQ(box->GetTextLayout()->GetMaxWidth(), 58.0f);
    EXPECT_EQ(box->GetTextLayout()->GetText().View(), u"a long text");
    // The count of format requests tells whether a layout was made, so an unchanged count shows
    // that equal values are recognised and cost nothing.
    const size_t requests = application.textFormatRequests.size();
    box->SetFont(Font(StringBuffer(u"Arial"), 10.0f)); // same font: no new layout
    box->SetText(StringBuffer(u"a long text"));
    EXPECT_EQ(application.textFormatRequests.size(), requests);
}

TEST_F(TextBoxTest, TextIsPlacedByAlignmentAndPadding)
{
    const ObjectRef<TextBox> box = AddBox(); // text rectangle (11, 21, 98, 48)
    box->SetText(StringBuffer(u"abcd"));     // 28 x 16, baseline 12
    box->SetLeftRightPadding(4.0f);
    box->SetTopBottomPadding(2.0f);
    struct Case {
        HorzAlignment h;
        VertAlignment v;
        Vector position;
    };
    // Left is 11 + 4 = 15 and top 21 + 2 = 23. Centred text ignores the padding: 11 + (98 - 28) /
    // 2 = 46 and 21 + (48 - 16) / 2 = 37. Right is 109 - 4 - 28 = 77 and bottom 69 - 2 - 16 = 51.
    // Baseline puts the baseline on the lower edge without padding: 69 - 12 = 57.
    const Case cases[] = {
        {HorzAlignment::Left, VertAlignment::Top, {15.0f, 23.0f}},
        {HorzAlignment::Center, VertAlignment::Center, {46.0f, 37.0f}},
        {HorzAlignment::Right, VertAlignment::Bottom, {77.0f, 51.0f}},
        {HorzAlignment::Right, VertAlignment::Baseline, {77.0f, 57.0f}},
    };
    for (const Case& c : cases) {
        box->SetHorzAlignment(c.h);
        box->SetVertAlignment(c.v);
        const auto calls = TextCalls(*box);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].points[0], c.position) << static_cast<int>(c.h) << static_cast<int>(c.v);
        EXPECT_EQ(calls[0].pattern, static_cast<int>(c.h));
        EXPECT_EQ(calls[0].argb, Argb(Color::Foreground));
        Rect bounds;
        EXPECT_EQ(box->GetTextBounds(bounds), (Rect{c.position.x, c.position.y, 28.0f, 16.0f}));
    }

    // A quarter turn turns the bounds about the text's centre.
    box->SetHorzAlignment(HorzAlignment::Center);
    box->SetVertAlignment(VertAlignment::Center);
    box->SetRotation(90.0f);
    Rect turned;
    box->GetTextBounds(turned);
    // The centre is (46 + 14, 37 + 8) = (60, 45). After the turn the 28 x 16 text is 16 wide and
    // 28 high, so its left edge is 60 - 8 = 52. A tolerance is used because the rotation goes
    // through floating-point sine and cosine.
    EXPECT_NEAR(turned.x, 46.0f + 14.0f - 8.0f, 1e-4f);
    EXPECT_NEAR(turned.height, 28.0f, 1e-4f);
    EXPECT_EQ(TextCalls(*box)[0].transform, Matrix::Rotation(90.0f, 60.0f, 45.0f));
}

TEST_F(TextBoxTest, InvisibleTextAndKeyboardInputColours)
{
    const ObjectRef<TextBox> box = AddBox();
    box->SetTextColor(Color::Transparent);
    EXPECT_TRUE(TextCalls(*box).empty());
    // In the design view a transparent text is drawn all the same, with a nonzero alpha byte, so
    // that it can be seen while the page is edited.
    context.designView = true;
    const auto design = TextCalls(*box);
    ASSERT_EQ(design.size(), 1u);
    EXPECT_NE(design[0].argb & 0xFF000000u, 0u);
    context.designView = false;

    EXPECT_EQ(FillArgb(*box), Argb(Color::Background));
    // The input colour needs two things: the window names this box as its input element, and the
    // project is playing. Taking away the second brings the normal fill back.
    window.keyboardInputElement = box.Get();
    EXPECT_EQ(FillArgb(*box), Argb(Color::KeyboardInputBackground));
    project.playing = false;
    EXPECT_EQ(FillArgb(*box), Argb(Color::Background));
    project.playing = true;
}

TEST_F(TextBoxTest, KeepHorizontalUndoesTheContainersTurn)
{
    const ObjectRef<TextBox> box = AddBox();
    box->SetKeepHorizontal(true);
    context.showFrameOutlines = true;
    TestSupport::RecordingRenderer renderer;
    renderer.SetTransform(Matrix::Rotation(30.0f));
    box->Draw(renderer, context);
    const auto turns = renderer.CallsNamed("MultiplyTransform");
    ASSERT_EQ(turns.size(), 1u);
    // The box adds the opposite turn about its own centre (60, 45), so the text stays in place
    // while it becomes level. The expected angle is read back from the matrix rather than written
    // as 30, so that both sides carry the same rounding.
    EXPECT_EQ(turns[0].transform, Matrix::Rotation(-Matrix::Rotation(30.0f).GetRotationAngle(), 60.0f, 45.0f));
    // The extra turn must be taken back after drawing, or whatever is drawn next would be turned
    // as well.
    EXPECT_EQ(renderer.CurrentTransform(), Matrix::Rotation(30.0f));
    // Outline and its two centre lines.
    EXPECT_EQ(renderer.CallsNamed("DrawPlainLine").size(), 2u);
}

TEST_F(TextBoxTest, InvalidateCoversRectangleAndText)
{
    const ObjectRef<TextBox> box = AddBox();
    // 29 characters of 7 units give 203. Centred on x = 60, the text sticks out of the box on both
    // sides, so the area takes its width from the text and its height of 50 from the box.
    box->SetText(StringBuffer(u"a text far wider than the box")); // 203 wide, centred
    project.invalidations.clear();
    box->Invalidate();
    ASSERT_EQ(project.invalidations.size(), 1u);
    const Rect area = Rect::FromPoints(project.invalidations[0].points.data(), 4);
    EXPECT_FLOAT_EQ(area.width, 203.0f);
    EXPECT_FLOAT_EQ(area.height, 50.0f);

    // With neither fill nor border the rectangle shows nothing, so the area shrinks to the text
    // and its height of 16. Once the text is transparent too, no request is made.
    box->SetFillColor(Color::Transparent);
    box->SetBorderWidth(0.0f);
    project.invalidations.clear();
    box->Invalidate();
    ASSERT_EQ(project.invalidations.size(), 1u);
    EXPECT_FLOAT_EQ(Rect::FromPoints(project.invalidations[0].points.data(), 4).height, 16.0f);

    box->SetTextColor(Color::Transparent);
    project.invalidations.clear();
    box->Invalidate();
    EXPECT_TRUE(project.invalidations.empty());
}

// A value change asks once for the old text's place and the new one's.
TEST_F(TextBoxTest, ValueChangeAsksForOldAndNewTextAtOnce)
{
    const ObjectRef<TextBox> box = AddBox();
    // Without fill and border the redraw area comes from the text alone. Otherwise the box
    // rectangle would cover the short text's place and hide a mistake there.
    box->SetFillColor(Color::Transparent);
    box->SetBorderWidth(0.0f);
    box->SetText(StringBuffer(u"7"));
    Rect narrow;
    box->GetTextBounds(narrow);
    project.invalidations.clear();
    box->SetText(StringBuffer(u"a text far wider than the box"));
    Rect wide;
    box->GetTextBounds(wide);
    ASSERT_FALSE(project.invalidations.empty());
    // Just the first request is examined, so that single area has to contain both texts. If the
    // old place were left out, remains of the former value could stay on the screen.
    const Rect asked = Rect::FromPoints(project.invalidations[0].points.data(), 4);
    for (const Rect& text : {wide, narrow}) {
        EXPECT_LE(asked.x, text.x);
        EXPECT_LE(asked.y, text.y);
        EXPECT_GE(asked.x + asked.width, text.x + text.width);
        EXPECT_GE(asked.y + asked.height, text.y + text.height);
    }
}

} // namespace
