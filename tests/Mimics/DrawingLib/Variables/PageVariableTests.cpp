/*
 * Checks pages whose rectangles carry formula and variable bindings: they must be written back
 * unchanged, and the bound properties must move once the page plays. A page is read by LoadPage or
 * built by hand, then attached to a PlayingProjectOrFrame, which starts its formula bindings. A
 * variable's value travels from a setter or a direct write into the object the fake manager holds
 * under a key such as 03.Level, and from there through each attached variable binding to a
 * rectangle. Bindings look the manager up through the application while attaching, so its pointer
 * has to be set before that.
 */
#include "Mimics/DrawingLib/Variables/VariableTestObjects.h"
#include "Mimics/DrawingLib/Xml/XmlTestSupport.h"

#include "Mimics/DrawingLib/Bindings/IFormulaBinding.h"
#include "Mimics/DrawingLib/Bindings/RangeFormulaBinding.h"
#include "Mimics/DrawingLib/Bindings/SelectFirstConditionBinding.h"
#include "Mimics/DrawingLib/Bindings/ValueCompareBinding.h"
#include "Mimics/DrawingLib/Elements/FrameRootElement.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/Rectangle.h"
#include "Mimics/DrawingLib/Variables/SystemVariable.h"
#include "Mimics/DrawingLib/Variables/TypedVariable.h"
#include "Mimics/DrawingLib/Variables/VariableSetter.h"
#include "Mimics/DrawingLib/Xml/XmlProjectReader.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakeProjectOrFrame.h"
#include "TestSupport/FakeVariableManager.h"
#include "TestSupport/LocaleGuard.h"

#include <gtest/gtest.h>

namespace DrawingTests {
namespace {

using namespace Drawing;
using namespace XmlTests;

// Only given to the reader as the page's path; the contents come from the bytes passed beside it.
const char16_t kPagePath[] = u"D:\\pages\\formulas.vemx";

// A page's project or a frame that starts formula bindings as the player does.
class PlayingProjectOrFrame : public TestSupport::FakeProjectOrFrame {
public:
    // The base class records the binding first, so a formula is already registered when it
    // activates and writes its first result. Bindings that are not formulas are only recorded.
    void RegisterBinding(Binding* binding) override
    {
        FakeProjectOrFrame::RegisterBinding(binding);
        if (auto* formula = dynamic_cast<IFormulaBinding*>(binding))
            formula->Activate();
    }
    // Mirrors the registration in reverse: a formula stops while it is still registered.
    void UnregisterBinding(Binding* binding) override
    {
        if (auto* formula = dynamic_cast<IFormulaBinding*>(binding))
            formula->Deactivate();
        FakeProjectOrFrame::UnregisterBinding(binding);
    }
};

// A LineNumberError does not leave this function. Its line is stored on the root, which is
// returned with whatever was read up to then, so callers check GetLoadErrorLine or the children.
// Other exceptions pass through.
ObjectRef<ProjectRootElement> LoadPage(const std::vector<uint8_t>& bytes)
{
    auto root = MakeObject<ProjectRootElement>();
    try {
        XmlProjectReader reader(bytes, StringBuffer(kPagePath), root.Get());
        reader.ReadProject(StringBuffer(kPagePath));
    } catch (const LineNumberError& error) {
        root->SetLoadErrorLine(error.GetLine());
    }
    return root;
}

// Gives null for a page without children or with another kind of element first. The pointer is
// borrowed from the root, so the caller keeps its reference to the root while using it.
Rectangle* FirstRectangle(RootElement* root)
{
    return root->GetChildren().empty() ? nullptr : dynamic_cast<Rectangle*>(root->GetChildren()[0].Get());
}

class PageVariableTest : public ::testing::Test {
protected:
    PageVariableTest() { application.variableManager = &manager; }

    TestSupport::FakeDrawingApplication application;
    TestSupport::FakeVariableManager manager;
};

TEST_F(PageVariableTest, FormulaAndVariableBindingsAreWrittenBackByteForByte)
{
    const std::vector<uint8_t> bytes = ReadDataFile("project-formulas-variables.vemx");
    // The body runs once per locale, because numbers such as 1.5 must read and write alike in each
    // of them. A failing ASSERT leaves only this lambda, not the test.
    TestSupport::ForEachTextFormLocale([&] {
        const ObjectRef<ProjectRootElement> root = LoadPage(bytes);
        ASSERT_EQ(root->GetLoadErrorLine(), 0u);
        Rectangle* rectangle = FirstRectangle(root.Get());
        ASSERT_NE(rectangle, nullptr);
        // The checks below go by position in the file, so reordering its bindings breaks them.
        // Index 3 is counted but not looked at.
        ASSERT_EQ(rectangle->GetBindingCount(), 5u);
        auto* range = dynamic_cast<RangeFormulaBinding*>(rectangle->GetBindingAt(0));
        ASSERT_NE(range, nullptr);
        EXPECT_EQ(range->GetOutRangeBegin(), 1.0f);
        auto* compare = dynamic_cast<ValueCompareBinding*>(rectangle->GetBindingAt(1));
        ASSERT_NE(compare, nullptr);
        EXPECT_EQ(compare->GetCompareOperator(), ENUM_COMPARISON_OPERATOR::Less);
        EXPECT_EQ(compare->GetFirstValue(), 0.5f);
        auto* colours = dynamic_cast<SelectFirstColorBinding*>(rectangle->GetBindingAt(2));
        ASSERT_NE(colours, nullptr);
        EXPECT_EQ(colours->GetSelectedValue(1), Color::Grid);
        // The condition is a binding nested in the colour selector, not one of the rectangle's
        // five.
        ASSERT_EQ(colours->GetBindingCount(), 1u);
        EXPECT_NE(dynamic_cast<ValueCompareBinding*>(colours->GetBindingAt(0)), nullptr);
        auto* variableBinding = dynamic_cast<TestVariableBinding*>(rectangle->GetBindingAt(4));
        ASSERT_NE(variableBinding, nullptr);
        auto* level = dynamic_cast<FloatVariable*>(variableBinding->GetVariable());
        ASSERT_NE(level, nullptr);
        EXPECT_FALSE(level->IsLocal());
        EXPECT_EQ(level->GetDefaultValue(), 1.5f);

        EXPECT_EQ(WriteDocument(root.Get()), AsString(bytes));
    });
}

TEST_F(PageVariableTest, PlayingPageEvaluatesFormulasAndFollowsItsVariable)
{
    const ObjectRef<ProjectRootElement> root = LoadPage(ReadDataFile("project-formulas-variables.vemx"));
    Rectangle* rectangle = FirstRectangle(root.Get());
    ASSERT_NE(rectangle, nullptr);
    EXPECT_TRUE(rectangle->GetVisible());
    PlayingProjectOrFrame project;
    // Attaching registers the bindings, which runs the formulas at once: visibility, true above,
    // turns false without any value being set by the test. The corner radius becomes 0, the held
    // variable's current value, and not the 1.5 declared as its default.
    root->AttachProjectOrFrame(&project);
    EXPECT_EQ(rectangle->GetBorderWidth(), 2.0f);
    EXPECT_FALSE(rectangle->GetVisible());
    EXPECT_EQ(rectangle->GetFillColor(), Color::Grid);
    EXPECT_EQ(rectangle->GetFlashState(), FlashState::SteadyOn);
    EXPECT_EQ(rectangle->GetCornerRoundRadius(), 0.0f);

    // The variable is known to the manager only because the attach above declared it. Its key is
    // the group number in two digits, a dot and the name.
    IVariable* held = manager.FindVariable(StringBuffer(u"03.Level"));
    ASSERT_NE(held, nullptr);
    // The change event of the held variable makes the binding write again, so 7.5 arrives without
    // a further call.
    ASSERT_TRUE(held->SetValueFromText(StringBuffer(u"7.5")));
    EXPECT_EQ(rectangle->GetCornerRoundRadius(), 7.5f);

    auto* range = dynamic_cast<RangeFormulaBinding*>(rectangle->GetBindingAt(0));
    range->SetValue(50.0f);
    EXPECT_EQ(rectangle->GetBorderWidth(), 3.0f);
    // Detaching deactivates the formula, so the input of 100 below no longer moves the width from
    // the 3 that 50 gave. It also has to happen before the project, declared after the root, is
    // destroyed.
    root->DetachProjectOrFrame(&project);
    range->SetValue(100.0f);
    EXPECT_EQ(rectangle->GetBorderWidth(), 3.0f);
}

// The variable's key is all that pages share: a setter run in a framed page
// reaches the bindings of the outer page through the host's manager.
TEST_F(PageVariableTest, SetterInAFramedPageReachesBindingsOfBothPages)
{
    const ObjectRef<ProjectRootElement> outer = LoadPage(ReadDataFile("project-formulas-variables.vemx"));
    Rectangle* outerRectangle = FirstRectangle(outer.Get());
    ASSERT_NE(outerRectangle, nullptr);

    // Three separate FloatVariable objects take part: the one in the page file, this page's
    // declaration and the action's. They meet only because group 3 and the name Level give them
    // all the key 03.Level.
    auto inner = MakeObject<FrameRootElement>();
    auto innerRectangle = MakeObject<Rectangle>();
    inner->AppendChild(innerRectangle.Get());
    auto innerDeclaration = MakeObject<FloatVariable>();
    innerDeclaration->SetName(StringBuffer(u"Level"));
    innerDeclaration->SetGroupNumber(3);
    auto innerBinding = MakeObject<TestVariableBinding>();
    innerBinding->SetVariable(innerDeclaration.Get());
    innerBinding->SetTargetPropertyName(StringBuffer(u"BorderWidth"));
    innerRectangle->AppendBinding(innerBinding.Get());

    auto action = MakeObject<TestSetVariableAction>();
    auto actionDeclaration = MakeObject<FloatVariable>();
    actionDeclaration->SetName(StringBuffer(u"Level"));
    actionDeclaration->SetGroupNumber(3);
    action->SetVariable(actionDeclaration.Get());
    auto setter = MakeObject<FloatVariableSetter>();
    setter->SetSetValueType(ENUM_SET_VARIABLE::IncrementByValue);
    setter->SetValue(2.5f);
    action->SetSetter(setter.Get());

    PlayingProjectOrFrame project;
    PlayingProjectOrFrame frame;
    frame.isFrame = true;
    outer->AttachProjectOrFrame(&project);
    inner->AttachProjectOrFrame(&frame);
    // The action belongs to neither page's tree, so it is attached on its own.
    action->AttachDataProvider(&frame);

    // The page file declares the variable as kept on the host; this one is local.
    IVariable* held = manager.FindVariable(StringBuffer(u"03.Level"));
    ASSERT_NE(held, nullptr);
    dynamic_cast<FloatVariable*>(held)->SetIsLocal(true);
    // The increment starts from the held value: 0 + 2.5 = 2.5, then 2.5 + 2.5 = 5 on the second
    // run. Both rectangles follow, since both bindings listen to the same held object.
    action->Run();
    EXPECT_EQ(outerRectangle->GetCornerRoundRadius(), 2.5f);
    EXPECT_EQ(innerRectangle->GetBorderWidth(), 2.5f);
    action->Run();
    EXPECT_EQ(outerRectangle->GetCornerRoundRadius(), 5.0f);
    EXPECT_EQ(innerRectangle->GetBorderWidth(), 5.0f);
    EXPECT_EQ(manager.hostWrites.back(), (std::pair<std::u16string, std::u16string>{u"03.Level", u"5"}));

    // The project and frame are destroyed before the pages and the action, so everything is
    // detached here, in reverse order.
    action->DetachDataProvider(&frame);
    inner->DetachProjectOrFrame(&frame);
    outer->DetachProjectOrFrame(&project);
}

TEST_F(PageVariableTest, SetVariableActionIsWrittenBackAndRunsWithItsBoundOperand)
{
    const std::vector<uint8_t> bytes = ReadDataFile("set-variable-action.vemx");
    TestSupport::ForEachTextFormLocale([&] {
        // A new manager for each locale, so that Mode from the previous pass, already changed to
        // Auto-manual, is not found again.
        TestSupport::FakeVariableManager pageManager;
        application.variableManager = &pageManager;
        XmlObjectReader reader(bytes, StringBuffer());
        reader.ReadXmlDeclaration(nullptr);
        const ObjectRef<Object> object = reader.ReadObject();
        auto* action = dynamic_cast<TestSetVariableAction*>(object.Get());
        ASSERT_NE(action, nullptr);
        auto* setter = dynamic_cast<StringVariableSetter*>(action->GetSetter());
        ASSERT_NE(setter, nullptr);
        EXPECT_EQ(setter->GetOwner(), action);
        EXPECT_EQ(setter->GetSetValueType(), ENUM_SET_STRING::Append);
        // Compared before the attach below, which replaces the setter's own operand with the bound
        // value.
        EXPECT_EQ(WriteDocument(action), AsString(bytes));

        auto mode = MakeObject<StringVariable>();
        mode->SetName(StringBuffer(u"Mode"));
        mode->SetGroupNumber(12);
        mode->SetValue(StringBuffer(u"Auto"));
        // Both variables are declared with their values before the attach, because a binding
        // writes the held value as soon as it is attached.
        pageManager.Declare(mode.Get());
        auto suffix = MakeObject<SystemVariable>();
        suffix->SetName(StringBuffer(u"Suffix"));
        suffix->SetValue(StringBuffer(u"-manual"));
        pageManager.Declare(suffix.Get());

        PlayingProjectOrFrame project;
        action->AttachDataProvider(&project);
        EXPECT_EQ(setter->GetValue().View(), u"-manual");
        // Append joins the held text and the bound operand: Auto and -manual give Auto-manual.
        action->Run();
        EXPECT_EQ(mode->GetValue().View(), u"Auto-manual");
        action->DetachDataProvider(&project);
    });
    // The last pageManager is gone with the lambda, so the application is pointed back at the
    // fixture's manager.
    application.variableManager = &manager;
}

} // namespace
} // namespace DrawingTests
