#include "MimicServer/Project.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelCollector.h"
#include "Mimics/DrawingD2D/WindowsBindings/ChannelCollectorTestObjects.h"
#include "Mimics/DrawingLib/Bindings/IFormulaBinding.h"
#include "Mimics/DrawingLib/Bindings/TypedBinding.h"
#include "Mimics/DrawingLib/Elements/FrameElement.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/ObjectModel/BindableObject.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "SystemUtilities/CQORLog.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/QtApplication.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace MimicServerTests {
namespace {

using namespace Drawing;
using Usage = std::map<int32_t, uint32_t>;

constexpr char16_t kPagePath[] = u"/pages/Overview.vemx";

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Wraps the given elements in a small valid page. An empty string gives a page that loads with no
// children, enough for tests that need just a loaded path or the host's names.
std::string Page(const std::string& children)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ProjectRootElement Width=\"200\" Height=\"100\">"
           "<Children>"
        + children + "</Children></ProjectRootElement>";
}

const std::string kTwoRectangles = "<Rectangle Width=\"10\" Height=\"10\"/><Rectangle Width=\"20\" Height=\"20\"/>";

// Stands in for the name-lookup binding: a channel number named by a tag
// name, told apart by its registered class name.
class NameLookupStandIn : public TypedBinding<ChannelNumberPDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<StringPDTraits> NamePD;

    const TypeDescriptor* GetType() const override { return &StaticType; }
    const char16_t* GetDescription() const override { return u""; }
    // The copy constructor carries the name over, so a clone looks up the same channel.
    ObjectRef<Object> Clone() const override { return MakeObject<NameLookupStandIn>(*this); }
    StringBuffer GetName() const { return _name; }
    void SetName(const StringBuffer& value) { SetNotified(_name, value, &NamePD, InvalidationMode::None); }

private:
    StringBuffer _name;
};

// The table holds just the address of NamePD, so it can stand before that descriptor is defined.
// The type descriptor comes last because it takes the table.
PropertyDescriptor* const kNameLookupPDs[] = {&NameLookupStandIn::NamePD};
StaticValuePropertyDescriptor<StringPDTraits> NameLookupStandIn::NamePD(
    PropertyInfo{u"Name"}, MemberAccessors<StringPDTraits, &NameLookupStandIn::GetName, &NameLookupStandIn::SetName>());
const TypeDescriptor NameLookupStandIn::StaticType(u"NameLookupBinding", u"Name Lookup", &Binding::StaticType,
                                                   &CreateObject<NameLookupStandIn>, kNameLookupPDs);

// A formula that only tells whether it runs.
class FormulaStandIn : public TypedBinding<FloatPDTraits>, public IFormulaBinding {
public:
    static const TypeDescriptor StaticType;
    // Shows whether the project has activated the formula; public so that a test can read it after
    // detaching.
    bool active = false;

    const TypeDescriptor* GetType() const override { return &StaticType; }
    const char16_t* GetDescription() const override { return u""; }
    ObjectRef<Object> Clone() const override { return MakeObject<FormulaStandIn>(*this); }
    void Activate() override { active = true; }
    void Deactivate() override { active = false; }
};
// The null table and zero count mean the formula adds no properties of its own.
const TypeDescriptor FormulaStandIn::StaticType(u"ProjectTestFormula", u"Formula", &Binding::StaticType,
                                                &CreateObject<FormulaStandIn>, nullptr, 0);

// What the bindings write into.
class ChannelTarget : public BindableObject {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelPD;
    static StaticValuePropertyDescriptor<FloatPDTraits> FloatPD;

    const TypeDescriptor* GetType() const override { return &StaticType; }
    uint32_t GetChannel() const { return _channel; }
    void SetChannel(uint32_t value) { SetNotified(_channel, value, &ChannelPD, InvalidationMode::None); }
    float GetFloat() const { return _float; }
    void SetFloat(float value) { SetNotified(_float, value, &FloatPD, InvalidationMode::None); }

private:
    // Starts at 0, which is also what the name-lookup tests expect to read when a name did not
    // resolve.
    uint32_t _channel = 0;
    float _float = 0.0f;
};
StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelTarget::ChannelPD(
    PropertyInfo{u"Channel"},
    MemberAccessors<ChannelNumberPDTraits, &ChannelTarget::GetChannel, &ChannelTarget::SetChannel>());
StaticValuePropertyDescriptor<FloatPDTraits>
    ChannelTarget::FloatPD(PropertyInfo{u"Float"},
                           MemberAccessors<FloatPDTraits, &ChannelTarget::GetFloat, &ChannelTarget::SetFloat>());
PropertyDescriptor* const kTargetPDs[] = {&ChannelTarget::ChannelPD, &ChannelTarget::FloatPD};
const TypeDescriptor ChannelTarget::StaticType(u"ProjectTestTarget", u"Target", &BindableObject::StaticType,
                                               &CreateObject<ChannelTarget>, kTargetPDs);

class ProjectTest : public ::testing::Test {
protected:
    ProjectTest()
    {
        TestSupport::EnsureQtApplication();
        // The collector is made before the project because the services carry a plain pointer to
        // it.
        collector = std::make_unique<Windows::ChannelCollector>(nullptr, &reader, nullptr,
                                                                Windows::ChannelCollector::Worker::None);
        ProjectServices services;
        services.channelCollector = collector.get();
        // Counts calls, so a test can fire the host's file watch by hand and see that it arrives
        // here.
        services.onPageFileChanged = [this] { ++fileChanges; };
        project = Project::Create(&host, services);
    }
    ~ProjectTest() override
    {
        // The order matters: targets are detached while their provider exists, then the project is
        // emptied and released, and the collector goes after the project that was given its
        // address.
        for (auto& target : targets)
            target->DetachDataProvider(project.Get());
        project->Clear();
        project.Reset();
        collector.reset();
    }

    // A target with one binding, attached to the project.
    ObjectRef<ChannelTarget> Attach(const ObjectRef<Binding>& binding, const char16_t* targetProperty)
    {
        // The binding gets its target property and its place in the target first, so that
        // attaching the provider finds it complete and registers it. The target is remembered so
        // that the destructor can detach it if the test stops early.
        auto target = MakeObject<ChannelTarget>();
        binding->SetTargetPropertyName(StringBuffer(targetProperty));
        target->AppendBinding(binding.Get());
        target->AttachDataProvider(project.Get());
        targets.push_back(target);
        return target;
    }
    void Detach(const ObjectRef<ChannelTarget>& target)
    {
        // Taking the target off the list keeps the destructor from detaching it a second time.
        target->DetachDataProvider(project.Get());
        std::erase(targets, target);
    }
    ObjectRef<NameLookupStandIn> NameLookup(const char16_t* name)
    {
        auto binding = MakeObject<NameLookupStandIn>();
        binding->SetName(StringBuffer(name));
        return binding;
    }

    // Records failed internal checks by their expression text, so a test can provoke one and carry
    // on.
    TestSupport::RecordingFatalReporter reports;
    TestSupport::FakeDrawingApplication host;
    // Declared before the collector, which holds its address and therefore has to be destroyed
    // first.
    CollectorTests::ScriptedChannelReader reader;
    std::unique_ptr<Windows::ChannelCollector> collector;
    ObjectRef<Project> project;
    std::vector<ObjectRef<ChannelTarget>> targets;
    int fileChanges = 0;
};

// The host has no file under this path, so reading fails. The failed load must leave no trace: no
// children, no pause of collection, no file watch, and a path that is still empty.
TEST_F(ProjectTest, UnreadableFileLoadsNothing)
{
    EXPECT_FALSE(project->Load(StringBuffer(kPagePath), false));
    EXPECT_TRUE(project->GetProjectRootElement()->GetChildren().empty());
    EXPECT_TRUE(host.channelCollectionPauses.empty());
    EXPECT_TRUE(host.fileWatches.empty());
    EXPECT_TRUE(project->GetPath().View().empty());
}

TEST_F(ProjectTest, UnreadableFileLogsTheHostsReason)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path logFolder(folder.path().toStdString());
    CQORLog::SetLogPath(logFolder);
    EXPECT_FALSE(project->Load(StringBuffer(kPagePath), false));
    // The log path is static state, so it is set back before the temporary folder is removed. The
    // load above is checked with EXPECT, so this line runs even when that check fails.
    CQORLog::SetLogPath({});
    std::string logs;
    // The files found are joined into one text, so the test does not depend on how the log names
    // them.
    for (const auto& entry : std::filesystem::directory_iterator(logFolder)) {
        std::ifstream file(entry.path(), std::ios::binary);
        logs.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    EXPECT_NE(logs.find("/pages/Overview.vemx: The system cannot find the file specified."), std::string::npos) << logs;
}

TEST_F(ProjectTest, LoadPausesCollectionReadsThePageRefreshesAndWatchesTheFile)
{
    host.files[kPagePath] = Bytes(Page(kTwoRectangles));
    ASSERT_TRUE(project->Load(StringBuffer(kPagePath), true));
    // The two rectangles become two children, and an error line of 0 stands for a page that parsed
    // to its end.
    EXPECT_EQ(project->GetProjectRootElement()->GetChildren().size(), 2u);
    EXPECT_EQ(project->GetProjectRootElement()->GetLoadErrorLine(), 0u);
    // Loading makes two calls on the host, with 0 first and 2 after. The same pair is expected
    // from a page that does not parse and from a language switch.
    EXPECT_EQ(host.channelCollectionPauses, (std::vector<int32_t>{0, 2}));
    // Stops the test on a wrong count, because front() on an empty vector below would be
    // undefined.
    ASSERT_EQ(host.fileWatches.size(), 1u);
    EXPECT_EQ(host.fileWatches.front().path, kPagePath);
    EXPECT_EQ(std::u16string(project->GetPath().View()), kPagePath);
    EXPECT_TRUE(project->GetUseAlternativeLanguage());

    // The watch reports through the shell.
    host.fileWatches.front().callback(host.fileWatches.front().context);
    // The callback, called with the context it was registered with, has to end in the
    // onPageFileChanged given through ProjectServices.
    EXPECT_EQ(fileChanges, 1);
}

// The text breaks off inside the second rectangle's Width attribute. Unlike an unreadable file, a
// broken page counts as loaded: Load returns true and the root element keeps the error line. The
// test asks for a line other than 0, not for an exact one.
TEST_F(ProjectTest, PageThatDoesNotParseOpensShowingTheFailingLine)
{
    host.files[kPagePath] = Bytes("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ProjectRootElement>\r\n"
                                  "<Children>\r\n<Rectangle Width=\"10\"/>\r\n<Rectangle Width=\r\n");
    ASSERT_TRUE(project->Load(StringBuffer(kPagePath), false));
    EXPECT_NE(project->GetProjectRootElement()->GetLoadErrorLine(), 0u);
    EXPECT_EQ(host.channelCollectionPauses, (std::vector<int32_t>{0, 2}));
}

TEST_F(ProjectTest, ClearEmptiesThePageAndKeepsPathAndWatch)
{
    host.files[kPagePath] = Bytes(Page(kTwoRectangles));
    ASSERT_TRUE(project->Load(StringBuffer(kPagePath), false));
    // The id is kept because the count alone would not tell a kept watch from one dropped and made
    // again.
    const uint64_t watchId = host.fileWatches.front().id;
    project->Clear();
    EXPECT_TRUE(project->GetProjectRootElement()->GetChildren().empty());
    EXPECT_EQ(std::u16string(project->GetPath().View()), kPagePath);

    // Showing the same page again keeps the watch it has.
    ASSERT_TRUE(project->Load(StringBuffer(kPagePath), false));
    ASSERT_EQ(host.fileWatches.size(), 1u);
    EXPECT_EQ(host.fileWatches.front().id, watchId);
    EXPECT_EQ(project->GetProjectRootElement()->GetChildren().size(), 2u);
}

// The host still lists TT1001 after Clear, yet the lookup gives channel 0 and one unresolved
// entry. Names therefore come from what Load took from the host, not from a fresh question at each
// lookup.
TEST_F(ProjectTest, ClearForgetsTheNamesOfTheLastLoad)
{
    host.sharedObjects = {{u"TT1001", 1001}};
    host.files[kPagePath] = Bytes(Page(""));
    ASSERT_TRUE(project->Load(StringBuffer(kPagePath), false));
    project->Clear();
    auto target = Attach(NameLookup(u"TT1001"), u"Channel");
    EXPECT_EQ(target->GetChannel(), 0u);
    EXPECT_EQ(project->GetUnresolvedNames().size(), 1u);
}

TEST_F(ProjectTest, ChannelBindingsGoToTheCollector)
{
    auto binding = MakeObject<CollectorTests::TestChannelBinding>();
    binding->SetChannelNumber(1001);
    auto target = Attach(binding, u"Float");
    // The counts map a channel to the number of its users, here one for channel 1001. When the
    // last user is detached the entry disappears instead of staying at 0.
    EXPECT_EQ(collector->GetUsageCounts(), (Usage{{1001, 1}}));
    EXPECT_TRUE(project->AnyBindingRegistered());
    Detach(target);
    EXPECT_TRUE(collector->GetUsageCounts().empty());
    EXPECT_FALSE(project->AnyBindingRegistered());
}

TEST_F(ProjectTest, FormulaBindingsRunWhileRegistered)
{
    // The test keeps its own reference to the formula, so the flag can still be read after the
    // target is detached. Attaching must activate it and detaching must stop it.
    auto formula = MakeObject<FormulaStandIn>();
    auto target = Attach(formula, u"Float");
    EXPECT_TRUE(formula->active);
    Detach(target);
    EXPECT_FALSE(formula->active);
}

TEST_F(ProjectTest, NameLookupResolvesOnlyAUniqueName)
{
    const struct {
        const char16_t* name;
        uint32_t channel;
        bool unresolved;
        // Compared just for unresolved names, so the 0 in the resolved rows is a filler.
        int32_t kind;
    } cases[] = {
        {u"TT1001", 1001, false, 0},
        {u"PUMP1", 3001, false, 0}, // listed twice for the same channel
        {u"FAN", 0, true, IProject::kUnresolvedDuplicate},
        {u"tt1001", 0, true, IProject::kUnresolvedMissing}, // names are exact
        {u"NONE", 0, true, IProject::kUnresolvedMissing},
    };
    // PUMP1 appears twice with 3001 and resolves to it. FAN appears with 4001 and 4002, so neither
    // is taken: the target keeps 0 and the name is reported as a duplicate.
    host.sharedObjects = {{u"TT1001", 1001}, {u"PUMP1", 3001}, {u"PUMP1", 3001}, {u"FAN", 4001}, {u"FAN", 4002}};
    host.files[kPagePath] = Bytes(Page(""));
    ASSERT_TRUE(project->Load(StringBuffer(kPagePath), false));
    for (const auto& test : cases) {
        // Copies the UTF-16 name into a narrow string unit by unit, which works because the names
        // are plain ASCII.
        SCOPED_TRACE(std::string(test.name, test.name + std::char_traits<char16_t>::length(test.name)));
        auto target = Attach(NameLookup(test.name), u"Channel");
        EXPECT_EQ(target->GetChannel(), test.channel);
        const auto& unresolved = project->GetUnresolvedNames();
        // Each case detaches its target at the end, so the list holds no more than the entry of
        // the current case.
        ASSERT_EQ(unresolved.size(), test.unresolved ? 1u : 0u);
        if (test.unresolved) {
            EXPECT_EQ(std::u16string(unresolved.front().channelName.View()), test.name);
            EXPECT_EQ(unresolved.front().kind, test.kind);
            EXPECT_EQ(std::u16string(unresolved.front().providerPath.View()), kPagePath);
            // A binding whose name did not resolve still counts as registered until it is
            // detached.
            EXPECT_TRUE(project->AnyBindingRegistered());
        }
        Detach(target);
        EXPECT_TRUE(project->GetUnresolvedNames().empty());
        EXPECT_FALSE(project->AnyBindingRegistered());
    }
}

// The report names the file a binding was read from: its frame's, for a
// binding inside a frame, not the page's around it.
TEST_F(ProjectTest, AnUnresolvedNameNamesTheFileOfItsPageOrFrame)
{
    constexpr char16_t kFramePath[] = u"/pages/frames/Pump.vemx";
    host.files[kPagePath] = Bytes(Page(""));
    host.files[kFramePath] = Bytes(Page(""));
    ASSERT_TRUE(project->Load(StringBuffer(kPagePath), false));
    const auto frame = MakeObject<FrameElement>();
    frame->ReloadFromPath(StringBuffer(kFramePath));
    frame->AttachDataProvider(project.Get());
    auto inPage = Attach(NameLookup(u"NONE"), u"Channel");
    auto inFrame = MakeObject<ChannelTarget>();
    const auto binding = NameLookup(u"GONE");
    binding->SetTargetPropertyName(StringBuffer(u"Channel"));
    inFrame->AppendBinding(binding.Get());
    // Attaching to the frame instead of the project makes the frame the binding's provider, so
    // GONE has to be reported with the frame's path while NONE keeps the page's.
    inFrame->AttachDataProvider(frame.Get());

    // Keyed by name, so the check does not depend on the order of the project's list.
    std::map<std::u16string, std::u16string> named;
    for (const IProject::UnresolvedName& name : project->GetUnresolvedNames())
        named[std::u16string(name.channelName.View())] = std::u16string(name.providerPath.View());
    EXPECT_EQ(named, (std::map<std::u16string, std::u16string>{{u"NONE", kPagePath}, {u"GONE", kFramePath}}));

    // This target was not made through Attach, so the fixture does not know it and the test
    // detaches it itself. The target leaves the frame before the frame leaves the project.
    inFrame->DetachDataProvider(frame.Get());
    frame->DetachDataProvider(project.Get());
    Detach(inPage);
}

TEST_F(ProjectTest, ABindingIsRegisteredOnce)
{
    auto formula = MakeObject<FormulaStandIn>();
    auto target = Attach(formula, u"Float");
    project->RegisterBinding(formula.Get());
    // The strings are the source text of the project's own checks. Rewording a check or renaming
    // its variables means changing them here too.
    EXPECT_TRUE(reports.HasExpression(u"_registeredBindings.count(binding) == 0"));
    Detach(target);
    // Detaching has already removed the binding, so this second removal has to fail the project's
    // check.
    project->UnregisterBinding(formula.Get());
    EXPECT_TRUE(reports.HasExpression(u"it != _registeredBindings.end()"));
}

TEST_F(ProjectTest, CollectorWritePassesAreRaisedAsTheProjectsOwn)
{
    std::vector<std::string> seen;
    auto before = ConnectEventHandler<IDataProvider::BeforeWriteToBindingsEvent>(
        project->GetBeforeWriteToBindingsEventSource(),
        [](void* context) { static_cast<std::vector<std::string>*>(context)->push_back("before"); }, &seen);
    auto after = ConnectEventHandler<IDataProvider::AfterWriteToBindingsEvent>(
        project->GetAfterWriteToBindingsEventSource(),
        [](void* context) { static_cast<std::vector<std::string>*>(context)->push_back("after"); }, &seen);
    // Raised by hand with the collector's address as source, so no real write pass is needed. The
    // project must be listening to that source and raise its own pair of events, in the same
    // order, for handlers connected to the project.
    const void* source = collector.get();
    RaiseEvent<Windows::ChannelCollector::BeforeWriteToIoServerBindingsEvent>(source);
    RaiseEvent<Windows::ChannelCollector::AfterWriteToIoServerBindingsEvent>(source);
    EXPECT_EQ(seen, (std::vector<std::string>{"before", "after"}));
}

TEST_F(ProjectTest, LanguageSwitchPausesRetranslatesAndRefreshes)
{
    const int32_t previous = Dictionary::Instance().GetCurrentLanguage();
    // One more than the current language is certain to be a change, whatever an earlier test left
    // set.
    project->SetLanguage(previous + 1);
    EXPECT_EQ(Dictionary::Instance().GetCurrentLanguage(), previous + 1);
    EXPECT_EQ(host.channelCollectionPauses, (std::vector<int32_t>{0, 2}));
    // The dictionary is one instance shared by the whole process, so the earlier language is put
    // back for later tests.
    Dictionary::Instance().SetCurrentLanguage(previous);
}

// No page is loaded, so the project has no table of its own and has to hand out the host's.
TEST_F(ProjectTest, ColourTableIsTheHostsWithoutAPageTable)
{
    EXPECT_EQ(project->GetColorTable(), host.GetColorTable());
}

} // namespace
} // namespace MimicServerTests
