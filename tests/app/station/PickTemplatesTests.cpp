/*
 * Tests how PickTemplates loads dialog templates and their items from a simulated server, finds
 * them again and reloads them. A load by name fetches the template, its items and the further
 * templates these name, one level deep; a load by number fetches that template alone. Further
 * templates are requested by number with an empty name. Reloading repeats the first requests, so
 * the object has to remember how each template was asked for. The tests compare the held records
 * with the server's call log.
 */
#include "app/station/PickTemplates.h"

#include "connection/IoMethodTable.h"
#include "connection/ServerConnectionFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The server's templates. An item line gives the item's number and, if there is one, the further
// template it names: "item = 3 12" is item 3 leading to template 12. The lines starting with # are
// part of the text handed to the server.
std::string Configuration()
{
    std::string text = R"(
[pick template 1]
name = ALARM
item = 1
item = 2

# Its items name two further templates; those name two more.
[pick template 10]
name = PUMPS
item = 1 11
item = 2
item = 3 12

[pick template 11]
name = PUMP MODES
item = 1 14

[pick template 12]
name = VALVES
further = 15
item = 1

[pick template 14]
name = DEEP

[pick template 15]
name = DEEPER

# The record itself names a further template.
[pick template 20]
name = TANKS
further = 21

[pick template 21]
name = TANK LEVELS
item = 4

# A nested template the server gives no name.
[pick template 40]
name = HOLDER
further = 41

[pick template 41]
item = 7

[pick template 30]
name = MANY
)";
    // These lines belong to template 30, so its section must stay the last in the text. The 70
    // items go past the limit of 64 that is tested below.
    for (int i = 1; i <= 70; ++i)
        text += "item = " + std::to_string(i) + "\n";
    return text;
}

class PickTemplatesTest : public ServerConnectionFixture {
protected:
    void SetUp() override
    {
        ServerConnectionFixture::SetUp();
        std::string error;
        ASSERT_TRUE(Server(1).LoadConfigurationText(Configuration(), error)) << error;
        Start({1});
        // Works on the fixture's connection through a plain pointer. As a member of the derived
        // class it is destroyed before that connection.
        templates = std::make_unique<PickTemplates>(connection.get());
    }

    // Keeps the order in which the templates are held, so the tests also check the load order.
    std::vector<int32_t> LoadedNumbers() const
    {
        std::vector<int32_t> numbers;
        for (const auto& record : templates->DialogTemplates())
            numbers.push_back(record.templateNumber);
        return numbers;
    }

    // Counts the requests for templates and for items together.
    int TemplateCalls()
    {
        int calls = 0;
        for (const auto& call : Server(1).CallLog())
            calls += call.position == IoPosition::GetPickTempDlg || call.position == IoPosition::GetPickTempCtrl;
        return calls;
    }

    // Name and number of every template request, in order.
    std::vector<std::pair<std::string, int32_t>> TemplateRequests()
    {
        // A request is a name field of fixed length followed by a 32-bit number.
        std::vector<std::pair<std::string, int32_t>> requests;
        for (const auto& call : Server(1).CallLog()) {
            if (call.position != IoPosition::GetPickTempDlg)
                continue;
            EXPECT_EQ(call.request.size(), kIoTemplateNameBytes + sizeof(int32_t));
            // The expectation above only reports a wrong size. Skipping the call keeps the reads
            // below within the request's bytes.
            if (call.request.size() != kIoTemplateNameBytes + sizeof(int32_t))
                continue;
            const char* name = reinterpret_cast<const char*>(call.request.data());
            int32_t number = 0;
            std::memcpy(&number, call.request.data() + kIoTemplateNameBytes, sizeof(number));
            // A name may fill its field without a terminating zero, so the length is bounded by
            // the field.
            requests.emplace_back(std::string(name, strnlen(name, kIoTemplateNameBytes)), number);
        }
        return requests;
    }

    std::unique_ptr<PickTemplates> templates;
};

TEST_F(PickTemplatesTest, DialogTemplatesAreFoundByIdOrByNameWithoutRegardToCase)
{
    // These two loads bring in templates 1, 10, 11 and 12. PUMP MODES and VALVES are found below
    // because items of PUMPS name them.
    templates->LoadPickDialogTemplate(u"ALARM", 0);
    templates->LoadPickDialogTemplate(u"PUMPS", 0);

    PickTemplateDialogRecord dialog{};
    ASSERT_TRUE(templates->FindPickDialogTemplate(u"alarm", 0, dialog));
    EXPECT_EQ(dialog.templateNumber, 1);
    EXPECT_EQ(std::u16string(dialog.name), u"ALARM");
    EXPECT_TRUE(templates->HasPickDialogTemplate(u"Pump Modes", 0));
    // A number other than 0 decides alone.
    ASSERT_TRUE(templates->FindPickDialogTemplate(u"ALARM", 12, dialog));
    EXPECT_EQ(std::u16string(dialog.name), u"VALVES");
    EXPECT_FALSE(templates->HasPickDialogTemplate(u"ALARM", 99));
    EXPECT_FALSE(templates->HasPickDialogTemplate(u"ALARMS", 0));

    PickTemplateControlRecord item{};
    ASSERT_TRUE(templates->FindPickControlTemplate(10, 3, item));
    EXPECT_EQ(item.furtherTemplate, 12);
    // Item 2 of ALARM names no further template, which the record shows with refersFurther at 0.
    ASSERT_TRUE(templates->FindPickControlTemplate(1, 2, item));
    EXPECT_EQ(item.refersFurther, 0);
    EXPECT_FALSE(templates->FindPickControlTemplate(1, 3, item));
    // Template 14 is two levels below PUMPS and was not loaded.
    EXPECT_FALSE(templates->FindPickControlTemplate(14, 1, item));
}

TEST_F(PickTemplatesTest, AnAlreadyLoadedTemplateSendsNothing)
{
    templates->LoadPickDialogTemplate(u"alarm", 0);
    ASSERT_EQ(LoadedNumbers(), std::vector<int32_t>{1});
    Server(1).ClearCallLog();
    // Both ways of asking must recognise the template held: the name in another case, and the
    // number without a name.
    templates->LoadPickDialogTemplate(u"Alarm", 0);
    templates->LoadPickDialogTemplate(u"", 1);
    EXPECT_EQ(TemplateCalls(), 0);
    EXPECT_EQ(templates->ControlTemplates().size(), 2u);
}

TEST_F(PickTemplatesTest, FurtherTemplatesAreFollowedOneLevelDeep)
{
    templates->LoadPickDialogTemplate(u"pumps", 0);
    EXPECT_EQ(LoadedNumbers(), (std::vector<int32_t>{10, 11, 12}));
    EXPECT_EQ(TemplateRequests(), (std::vector<std::pair<std::string, int32_t>>{{"pumps", 0}, {"", 11}, {"", 12}}));
    // Three items of template 10 and one each of 11 and 12.
    EXPECT_EQ(templates->ControlTemplates().size(), 5u);
    PickTemplateControlRecord item{};
    EXPECT_TRUE(templates->FindPickControlTemplate(11, 1, item));
    EXPECT_TRUE(templates->FindPickControlTemplate(12, 1, item));
    // 14 and 15 are named only by the nested templates.
    EXPECT_FALSE(templates->HasPickDialogTemplate(u"", 14));
    EXPECT_FALSE(templates->HasPickDialogTemplate(u"", 15));

    // Here the template's own record names the further one, not an item; TANKS has no items at
    // all.
    templates->LoadPickDialogTemplate(u"TANKS", 0);
    EXPECT_EQ(LoadedNumbers(), (std::vector<int32_t>{10, 11, 12, 20, 21}));
    EXPECT_TRUE(templates->FindPickControlTemplate(21, 4, item));

    // Asked for by number, a template names nothing further to load.
    templates->LoadPickDialogTemplate(u"", 14);
    templates->LoadPickDialogTemplate(u"", 30);
    // Templates asked for later are added at the end, so 14 and 30 follow 21 whatever their
    // numbers.
    EXPECT_EQ(LoadedNumbers(), (std::vector<int32_t>{10, 11, 12, 20, 21, 14, 30}));
}

TEST_F(PickTemplatesTest, ATemplateKeepsAtMost64Items)
{
    templates->LoadPickDialogTemplate(u"MANY", 0);
    // Of the 70 items the first 64 are kept, so 65 is the first one missing.
    EXPECT_EQ(templates->ControlTemplates().size(), 64u);
    PickTemplateControlRecord item{};
    EXPECT_TRUE(templates->FindPickControlTemplate(30, 64, item));
    EXPECT_FALSE(templates->FindPickControlTemplate(30, 65, item));
}

TEST_F(PickTemplatesTest, FailedCallsLoadNothingOrNoItems)
{
    templates->LoadPickDialogTemplate(u"NO SUCH TEMPLATE", 0);
    EXPECT_TRUE(templates->DialogTemplates().empty());

    // Only the item request fails now. The template itself is held, but without items.
    Server(1).SetForcedStatus(IoPosition::GetPickTempCtrl, 5, IoServerSimulator::ForcedMode::AfterApplying);
    templates->LoadPickDialogTemplate(u"ALARM", 0);
    EXPECT_EQ(LoadedNumbers(), std::vector<int32_t>{1});
    EXPECT_TRUE(templates->ControlTemplates().empty());
}

// The server names more items than it sends: only the records sent count.
TEST_F(PickTemplatesTest, OnlyTheItemRecordsSentAreKept)
{
    // PUMPS has three items, of which one record arrives. Slots for the other two must not be kept
    // as blank records.
    Server(1).SetAnswerLimit(1);
    templates->LoadPickDialogTemplate(u"PUMPS", 0);
    PickTemplateControlRecord item{};
    EXPECT_TRUE(templates->FindPickControlTemplate(10, 1, item));
    EXPECT_FALSE(templates->FindPickControlTemplate(10, 2, item));
    for (const PickTemplateControlRecord& held : templates->ControlTemplates()) {
        // A held item must belong to a template that is held too.
        EXPECT_TRUE(templates->HasPickDialogTemplate(u"", held.dialogId)) << held.dialogId;
        EXPECT_NE(held.controlNumber, 0) << "an item the server never sent";
    }
}

// A page built earlier asked for its templates only then: a reload that the
// server refuses keeps what was held, and the next one takes the server's.
TEST_F(PickTemplatesTest, AReloadTheServerRefusesKeepsTheTemplatesHeld)
{
    // A reload sends both kinds of request, and the refusal of either one must leave the held
    // templates and items complete and in their order.
    for (const int32_t refused : {IoPosition::GetPickTempDlg, IoPosition::GetPickTempCtrl}) {
        SCOPED_TRACE(refused);
        templates = std::make_unique<PickTemplates>(connection.get());
        templates->LoadPickDialogTemplate(u"ALARM", 0);
        templates->LoadPickDialogTemplate(u"TANKS", 0);

        Server(1).SetForcedStatus(refused, 5, IoServerSimulator::ForcedMode::AfterApplying);
        templates->ReloadPickTemplates(true);
        EXPECT_EQ(LoadedNumbers(), (std::vector<int32_t>{1, 20, 21}));
        PickTemplateControlRecord item{};
        EXPECT_TRUE(templates->FindPickControlTemplate(1, 2, item));
        EXPECT_TRUE(templates->FindPickControlTemplate(21, 4, item));

        Server(1).ClearForcedStatus(refused);
        // Clears the refused reload's requests, so the list compared below comes from the second
        // reload alone.
        Server(1).ClearCallLog();
        templates->ReloadPickTemplates(true);
        EXPECT_EQ(LoadedNumbers(), (std::vector<int32_t>{1, 20, 21}));
        EXPECT_TRUE(templates->FindPickControlTemplate(1, 2, item));
        EXPECT_TRUE(templates->FindPickControlTemplate(21, 4, item));
        // ALARM and TANKS are asked for by name again. Template 21 follows by number, because
        // TANKS names it.
        EXPECT_EQ(TemplateRequests(),
                  (std::vector<std::pair<std::string, int32_t>>{{"ALARM", 0}, {"TANKS", 0}, {"", 21}}));
    }
}

// A reload asks for each template as it was asked for first: one asked by
// number loads nothing further, and a nested one, named or not, keeps its
// last copy when the server refuses it.
TEST_F(PickTemplatesTest, AReloadAsksAsTheFirstLoadAskedAndKeepsWhatItCannotRead)
{
    // Template 11 has an item naming 14, so a reload that treated it as asked by name would add
    // 14. Template 41 has no name and can be recognised by its number alone.
    const struct {
        const char* name;
        std::vector<std::pair<std::u16string, int32_t>> asked;
        int32_t refused; // 0: none
        std::vector<int32_t> kept;
    } cases[] = {
        {"nested by number", {{u"", 11}}, 0, {11}},
        {"nested by number, refused", {{u"", 11}}, IoPosition::GetPickTempDlg, {11}},
        {"unnamed nested", {{u"HOLDER", 0}}, 0, {40, 41}},
        {"unnamed nested, refused", {{u"HOLDER", 0}}, IoPosition::GetPickTempDlg, {40, 41}},
        {"unnamed nested, items refused", {{u"HOLDER", 0}}, IoPosition::GetPickTempCtrl, {40, 41}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        templates = std::make_unique<PickTemplates>(connection.get());
        for (const auto& [name, number] : test.asked)
            templates->LoadPickDialogTemplate(name, number);
        ASSERT_EQ(LoadedNumbers(), test.kept);
        // The template numbers would not show a lost or doubled item, so the item count is
        // compared as well.
        const std::size_t items = templates->ControlTemplates().size();
        if (test.refused != 0)
            Server(1).SetForcedStatus(test.refused, 5, IoServerSimulator::ForcedMode::AfterApplying);
        templates->ReloadPickTemplates(true);
        if (test.refused != 0)
            Server(1).ClearForcedStatus(test.refused);
        EXPECT_EQ(LoadedNumbers(), test.kept);
        EXPECT_EQ(templates->ControlTemplates().size(), items);
        // A second reload, now without a refusal, shows that a kept copy still remembers how it
        // was asked for and is not added twice.
        templates->ReloadPickTemplates(true);
        EXPECT_EQ(LoadedNumbers(), test.kept);
    }
}

TEST_F(PickTemplatesTest, ReloadingLoadsTheNamedTemplatesAgain)
{
    templates->LoadPickDialogTemplate(u"ALARM", 0);
    templates->LoadPickDialogTemplate(u"TANKS", 0);
    Server(1).ClearCallLog();

    templates->ReloadPickTemplates(true);
    EXPECT_EQ(LoadedNumbers(), (std::vector<int32_t>{1, 20, 21}));
    // Two items of ALARM, none of TANKS and one of TANK LEVELS.
    EXPECT_EQ(templates->ControlTemplates().size(), 3u);
    // Equal lists could also mean that nothing was reloaded, so the log has to show requests.
    EXPECT_GT(TemplateCalls(), 0);

    // With false the held templates and items are dropped and none are loaded in their place.
    templates->ReloadPickTemplates(false);
    EXPECT_TRUE(templates->DialogTemplates().empty());
    EXPECT_TRUE(templates->ControlTemplates().empty());
}

} // namespace
