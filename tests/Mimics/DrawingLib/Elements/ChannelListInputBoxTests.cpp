/*
 * Tests a text box that runs user actions when a channel entry is confirmed. The fixture links a
 * fake application, session, window and project to a root element, then places boxes inside it.
 * Input takes two steps: a press makes the box ask the window for keyboard input, and confirming a
 * text on the window then sets the box's text and runs the attached action. That action records
 * what it saw, so the tests can tell whether and when it ran. Other tests cover the XML form,
 * translation and drawing.
 */
#include "../Xml/XmlTestSupport.h"
#include "Mimics/DrawingLib/Elements/ChannelListInputBox.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "Mimics/DrawingLib/UserActions/IChannelListInputBoxUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"
#include "Mimics/DrawingLib/Xml/XmlObjectReader.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakeLoginSession.h"
#include "TestSupport/FakePlayWindow.h"
#include "TestSupport/FakeProjectOrFrame.h"
#include "TestSupport/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Drawing;

namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

// A channel-list action: records the box's text when it runs and may write
// a text back into the box, as the channel actions do.
class ChannelEntryTestAction : public UserAction, public IChannelListInputBoxUserAction {
public:
    // Holds the name under which the XML reader finds this class. The definition below must keep
    // that name equal to the tag used in the round-trip page.
    static const TypeDescriptor StaticType;

    const TypeDescriptor* GetType() const override { return &StaticType; }
    // The copy takes over the recorded runs and the same writeBack pointer, not a fresh, empty
    // recorder.
    ObjectRef<Object> Clone() const override { return MakeObject<ChannelEntryTestAction>(*this); }
    void GetDescription(StringBuffer& description) const override { description = StringBuffer(u"channel entry"); }
    void Execute(IDrawingApplication*, IPlayWindow*, IProjectOrFrame*) override
    {
        // The cast is unchecked, so the action must sit in the action list of a
        // ChannelListInputBox. Inserting it there with the box as first argument is what makes the
        // box its owner.
        auto* box = static_cast<ChannelListInputBox*>(GetOwner());
        // The text is recorded before any write-back, so runs holds what the user entered and not
        // what the action made of it.
        runs.emplace_back(box->GetText().View());
        if (writeBack != nullptr)
            box->SetText(StringBuffer(writeBack));
    }

    std::vector<std::u16string> runs;
    // Null means the box is left alone. The pointer is not owned, so the text must outlive the
    // action; a string literal does.
    const char16_t* writeBack = nullptr;
};

// The base link to UserAction and the creator function let the type be found by name, offered as
// an allowed type and instantiated without a compile-time mention of the class.
const TypeDescriptor ChannelEntryTestAction::StaticType(u"ChannelEntryTestUserAction", nullptr, &UserAction::StaticType,
                                                        &CreateObject<ChannelEntryTestAction>, nullptr, 0);

class ChannelListInputBoxTest : public testing::Test {
protected:
    ChannelListInputBoxTest()
    {
        // Executed actions are logged through the application's login session, which the logging
        // test reads back.
        application.loginSession = &session;
        context.colorTable = table.Get();
        context.window = &window;
        // Window and project refer to each other, and both links are set before the root is
        // attached, so the tree meets a complete project.
        project.playWindows = {&window};
        window.project = &project;
        root->AttachProjectOrFrame(&project);
    }
    // Runs before any member is destroyed, so the project is still there when the root lets go of
    // it.
    ~ChannelListInputBoxTest() override { root->DetachProjectOrFrame(&project); }

    template <class T>
    ObjectRef<T> AddBox()
    {
        // The returned reference keeps the box alive even after a test takes it out of the root.
        // Its rectangle spans x 10 to 110 and y 20 to 50, which decides whether the press points
        // used below hit or miss.
        ObjectRef<T> box = MakeObject<T>();
        box->SetBounds({10.0f, 20.0f, 100.0f, 30.0f}, false);
        root->AppendChild(box.Get());
        return box;
    }
    // A box with one recording action.
    ObjectRef<ChannelListInputBox> AddActingBox()
    {
        ObjectRef<ChannelListInputBox> box = AddBox<ChannelListInputBox>();
        // The fixture keeps the latest action so that tests can read its runs; a second call
        // replaces it.
        action = MakeObject<ChannelEntryTestAction>();
        box->GetTextEnteredActions().Insert(box.Get(), 0, action.Get());
        return box;
    }
    bool Press(ChannelListInputBox& box, float x, float y, bool playMode = true)
    {
        // Starts as null, so the result is true just when this press made the box capture the
        // mouse.
        Element* captured = nullptr;
        box.OnMouseDown(&window, playMode, x, y, captured);
        return captured == &box;
    }

    TestSupport::FakeDrawingApplication application;
    TestSupport::FakeLoginSession session;
    TestSupport::FakePlayWindow window;
    TestSupport::FakeProjectOrFrame project;
    // The drawing context holds a plain pointer to this table, so the fixture must own it for as
    // long as tests draw.
    ObjectRef<ColorTable> table = MakeObject<ColorTable>();
    ObjectRef<ProjectRootElement> root = MakeObject<ProjectRootElement>();
    DrawContext context;
    ObjectRef<ChannelEntryTestAction> action;
};

TEST_F(ChannelListInputBoxTest, RegisteredWithEmptyTextAndItsFontAlwaysWritten)
{
    const char16_t name[] = u"ChannelListInputBox";
    // The lookup takes a begin and an end pointer. The name has 19 characters, so the end falls on
    // the terminating null and leaves it out.
    const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name, name + 19);
    ASSERT_EQ(type, &ChannelListInputBox::StaticType);
    EXPECT_EQ(type->GetBase(), &Rectangle::StaticType);
    std::vector<std::u16string> names;
    for (PropertyDescriptor* pd : type->GetDescriptors())
        names.emplace_back(pd->GetName());
    // The list holds the properties this class adds, in order; inherited ones such as Width are
    // absent. The attributes in the page below follow the same order.
    EXPECT_EQ(names,
              (std::vector<std::u16string>{u"TextColor", u"Font", u"Text", u"TabIndex", u"HorzAlignment",
                                           u"TextEnteredActions"}));
    const ObjectRef<Object> created = type->CreateInstance();
    auto* box = dynamic_cast<ChannelListInputBox*>(created.Get());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->GetText().IsEmpty());
    EXPECT_FALSE(box->GetUseDefaultOSK());
    // A new box writes its font although nothing was changed, while the other properties stay out
    // of the document.
    EXPECT_EQ(XmlTests::WriteDocument(box), kDeclaration + "<ChannelListInputBox Font=\"Segoe UI;18.0;B;N;N\"/>\r\n");

    // The attributes stand in the order the writer uses, so comparing the written document with
    // this string checks reading and writing together.
    const std::string page = kDeclaration
        + "<ChannelListInputBox Width=\"80\" TextColor=\"Red\" Font=\"Arial;10.0;N;N;U\" "
          "Text=\"00042\" TabIndex=\"2\" HorzAlignment=\"Left\"/>\r\n";
    XmlObjectReader reader(XmlTests::Bytes(page), StringBuffer());
    reader.ReadXmlDeclaration(nullptr);
    const ObjectRef<Object> read = reader.ReadObject();
    auto* readBox = dynamic_cast<ChannelListInputBox*>(read.Get());
    ASSERT_NE(readBox, nullptr);
    EXPECT_EQ(readBox->GetHorzAlignment(), HorzAlignment::Left);
    EXPECT_EQ(readBox->GetText().View(), u"00042");
    EXPECT_EQ(XmlTests::WriteDocument(readBox), page);
    // Negative tab indexes are limited to -1, so -9 comes back as -1.
    readBox->SetTabIndex(-9);
    EXPECT_EQ(readBox->GetTabIndex(), -1);
}

TEST_F(ChannelListInputBoxTest, BoxWithoutActionsNeverTakesInput)
{
    const ObjectRef<ChannelListInputBox> box = AddBox<ChannelListInputBox>();
    // A valid tab index and a press inside the rectangle rule out other reasons for refusal,
    // leaving the empty action list as the cause.
    box->SetTabIndex(0);
    EXPECT_FALSE(box->CanReceiveKeyboardInput());
    EXPECT_FALSE(Press(*box, 20.0f, 30.0f));
    EXPECT_TRUE(window.keyboardInputRequests.empty());
}

TEST_F(ChannelListInputBoxTest, PressOffersInputWithoutOnScreenKeyboard)
{
    const ObjectRef<ChannelListInputBox> box = AddActingBox();
    // Two presses that must fail come first: one outside play mode, one at x 200, past the right
    // edge at 110. The single request counted afterwards belongs to the third press.
    EXPECT_FALSE(Press(*box, 20.0f, 30.0f, false));
    EXPECT_FALSE(Press(*box, 200.0f, 30.0f));
    EXPECT_TRUE(Press(*box, 20.0f, 30.0f));
    ASSERT_EQ(window.keyboardInputRequests.size(), 1u);
    EXPECT_EQ(window.keyboardInputRequests[0].element, box.Get());
    EXPECT_EQ(window.keyboardInputRequests[0].context, box.Get());
    EXPECT_EQ(window.keyboardInputRequests[0].handler, box->GetTextEnteredHandler());
    EXPECT_FALSE(window.keyboardInputRequests[0].showOnScreenKeyboard);
    // Pointer moves, releases and the wheel stay with the Element defaults.
    EXPECT_FALSE(box->OnMouseWheel(&window, true, 20.0f, 30.0f, 120));

    // The same point was accepted before, so the lock alone makes this press fail.
    box->SetUserActionsLocked(true);
    EXPECT_FALSE(Press(*box, 20.0f, 30.0f));
}

TEST_F(ChannelListInputBoxTest, EntryRunsTheActionsUnlessEmptyOrRefused)
{
    const ObjectRef<ChannelListInputBox> box = AddActingBox();
    // One press serves all four entries below, since the fake window can confirm again for the
    // same request.
    ASSERT_TRUE(Press(*box, 20.0f, 30.0f));
    window.ConfirmKeyboardInput(u"17");
    EXPECT_EQ(box->GetText().View(), u"17");
    EXPECT_EQ(action->runs, (std::vector<std::u16string>{u"17"}));
    EXPECT_EQ(window.permissionRequests.size(), 1u);

    // An empty entry empties the box and runs nothing.
    window.ConfirmKeyboardInput(u"");
    EXPECT_TRUE(box->GetText().IsEmpty());
    EXPECT_EQ(action->runs.size(), 1u);

    // The box is already empty here, so a refused entry that got through would show up as 18.
    window.permissionAnswer = 0;
    window.ConfirmKeyboardInput(u"18");
    EXPECT_TRUE(box->GetText().IsEmpty());
    EXPECT_EQ(action->runs.size(), 1u);

    window.permissionAnswer = 1;
    // The window can still deliver to a box that has left the tree. Permission is granted again
    // first, so the removal is what stops the entry.
    box->RemoveFromContainer();
    window.ConfirmKeyboardInput(u"19");
    EXPECT_TRUE(box->GetText().IsEmpty());
    EXPECT_EQ(action->runs.size(), 1u);
}

TEST_F(ChannelListInputBoxTest, ActionsAreLoggedWriteTheBoxAndRoundTripThroughThePage)
{
    const ObjectRef<ChannelListInputBox> box = AddActingBox();
    action->writeBack = u"00017";
    ASSERT_TRUE(Press(*box, 20.0f, 30.0f));
    window.ConfirmKeyboardInput(u"17");
    // A single run shows that the action's own SetText does not start the actions again, which
    // would otherwise loop.
    EXPECT_EQ(action->runs, (std::vector<std::u16string>{u"17"}));
    EXPECT_EQ(box->GetText().View(), u"00017");
    EXPECT_EQ(session.Descriptions(), (std::vector<std::u16string>{u"channel entry"}));
    EXPECT_EQ(action->GetOwner(), box.Get());

    const std::string page = kDeclaration
        + "<ChannelListInputBox Font=\"Segoe UI;18.0;B;N;N\">\r\n\t<TextEnteredActions>\r\n"
          "\t\t<ChannelEntryTestUserAction/>\r\n\t</TextEnteredActions>\r\n"
          "</ChannelListInputBox>\r\n";
    XmlObjectReader reader(XmlTests::Bytes(page), StringBuffer());
    reader.ReadXmlDeclaration(nullptr);
    const ObjectRef<Object> read = reader.ReadObject();
    auto* readBox = dynamic_cast<ChannelListInputBox*>(read.Get());
    ASSERT_NE(readBox, nullptr);
    ASSERT_EQ(readBox->GetTextEnteredActions().GetCount(), 1u);
    // Actions read from a page must get the box as owner too, because Execute casts the owner
    // without a check.
    EXPECT_EQ(readBox->GetTextEnteredActions().GetItem(0)->GetOwner(), readBox);
    EXPECT_TRUE(readBox->CanReceiveKeyboardInput());
    EXPECT_EQ(XmlTests::WriteDocument(readBox), page);

    // Only this box's kind of action is offered.
    for (const TypeDescriptor* type : ChannelListInputBox::TextEnteredActionsPD.GetAllowedTypes(readBox)) {
        const ObjectRef<Object> probe = type->CreateInstance();
        EXPECT_NE(dynamic_cast<IChannelListInputBoxUserAction*>(probe.Get()), nullptr);
    }
    // The loop above would also pass on an empty list, so this checks that the test action is
    // really among the offered types.
    const auto offered = ChannelListInputBox::TextEnteredActionsPD.GetAllowedTypes(readBox);
    EXPECT_NE(std::find(offered.begin(), offered.end(), &ChannelEntryTestAction::StaticType), offered.end());
}

TEST_F(ChannelListInputBoxTest, WordsAreTranslatedAndChannelNumbersShownAsTheyAre)
{
    Dictionary& dictionary = Dictionary::Instance();
    const StringBuffer hint(u"Type a channel list number");
    dictionary.AddPhrase(1, hint, StringBuffer(u"Kanalnummer eingeben"));
    // The dictionary is shared by the whole process, so the language is saved and put back. The
    // checks in between are EXPECTs, which do not leave the test on failure, so the restore is
    // still reached.
    const int32_t savedLanguage = dictionary.GetCurrentLanguage();
    dictionary.SetCurrentLanguage(1);
    const ObjectRef<ChannelListInputBox> box = AddBox<ChannelListInputBox>();
    box->SetText(hint);
    EXPECT_EQ(box->GetTextLayout()->GetText().View(), u"Kanalnummer eingeben");
    EXPECT_EQ(box->GetText().View(), hint.View());
    // A font change must keep the translated text in the layout and not fall back to the stored
    // phrase.
    box->SetFont(Font(StringBuffer(u"Arial"), 12.0f));
    EXPECT_EQ(box->GetTextLayout()->GetText().View(), u"Kanalnummer eingeben");
    dictionary.SetCurrentLanguage(savedLanguage);

    box->SetText(StringBuffer(u"00042"));
    EXPECT_EQ(box->GetTextLayout()->GetText().View(), u"00042");
    EXPECT_EQ(box->GetText().View(), u"00042");
}

TEST_F(ChannelListInputBoxTest, TextIsCentredUnwrappedAndUnclipped)
{
    const ObjectRef<ChannelListInputBox> box = AddActingBox();
    box->SetHorzAlignment(HorzAlignment::Left);          // stored only
    box->SetText(StringBuffer(u"a channel list entry")); // 140 wide, 16 high
    // A maximum width of 0 means no wrapping, so the 140 wide text stays on one line in a box 100
    // wide.
    EXPECT_EQ(box->GetTextLayout()->GetMaxWidth(), 0.0f);
    Rect bounds;
    // The box's centre is (60, 35). Half the text size off that gives 60 - 70 = -10 and 35 - 8 =
    // 27, so the text sticks out on both sides.
    EXPECT_EQ(box->GetTextBounds(bounds), (Rect{-10.0f, 27.0f, 140.0f, 16.0f}));

    context.showFrameOutlines = true;
    TestSupport::RecordingRenderer renderer;
    box->Draw(renderer, context);
    const auto texts = renderer.CallsNamed("DrawTextLayout");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].points[0], (Vector{-10.0f, 27.0f}));
    EXPECT_FALSE(texts[0].clip.has_value());
    // The recorder keeps the layout's alignment in pattern. It is Center despite the Left set
    // above.
    EXPECT_EQ(texts[0].pattern, static_cast<int>(HorzAlignment::Center));
    EXPECT_TRUE(texts[0].transform.IsIdentity());
    const auto outlines = renderer.CallsNamed("DrawRectangle");
    ASSERT_EQ(outlines.size(), 2u); // border, then the text outline
    // The outline lies a quarter unit outside the text on each side, which adds 0.5 to width and
    // height.
    EXPECT_EQ(outlines[1].rect, (Rect{-10.25f, 26.75f, 140.5f, 16.5f}));
    EXPECT_EQ(outlines[1].argb, table->GetArgb(Color::Grid, application.selectedTheme));

    // Redraws cover the text beyond the rectangle.
    project.invalidations.clear();
    box->Invalidate();
    ASSERT_EQ(project.invalidations.size(), 1u);
    // The area joins text and rectangle: x from -10 to 130 comes from the text, y from 20 to 50
    // from the box.
    EXPECT_EQ(Rect::FromPoints(project.invalidations[0].points.data(), 4), (Rect{-10.0f, 20.0f, 140.0f, 30.0f}));

    // The box with keyboard input is drawn in the input background.
    window.keyboardInputElement = box.Get();
    // Without clearing, the first fill found would be the one from the earlier draw without
    // keyboard input.
    renderer.Clear();
    box->Draw(renderer, context);
    EXPECT_EQ(renderer.CallsNamed("FillRectangle")[0].argb,
              table->GetArgb(Color::KeyboardInputBackground, application.selectedTheme));
}

} // namespace
