/*
 * Checks how HostTranslationTable fills a Dictionary from a workbook and follows later changes to
 * it. The fixture plays the table's owner: it hands out file watches, records each one and counts
 * reload notices. A fake archive reader supplies the workbook's XML from memory, so a test can
 * change the text, fire the recorded callback and look at the translation that results. The
 * records outlive their handles, which lets the tests see when a watch has ended.
 */
#include "app/host/HostTranslationTable.h"

#include "Mimics/DrawingLib/Host/IArchiveMemberReader.h"
#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "app/host/ITranslationTableOwner.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Drawing::StringBuffer;

const StringBuffer kTable(u"/mimics/TranslationTable.xlsx");

// Workbook members by member path, for one workbook.
class FakeWorkbook : public Drawing::IArchiveMemberReader {
public:
    // The workbook path is ignored, so any path loads while members are present; the load from
    // /missing/ fails only because the test has emptied them.
    bool ReadArchiveMember(const StringBuffer&, const StringBuffer& memberPath, std::vector<uint8_t>& bytes,
                           StringBuffer* errorText) override
    {
        const auto found = members.find(std::u16string(memberPath.View()));
        if (found == members.end()) {
            if (errorText != nullptr)
                *errorText = u"member missing";
            return false;
        }
        bytes.assign(found->second.begin(), found->second.end());
        return true;
    }

    // English "Start" with its alternative text.
    void SetTranslation(const std::string& text)
    {
        // Cells refer to these strings by position: 0 and 1 are the column headings, 2 the English
        // phrase, 3 its alternative text.
        members[u"xl/sharedStrings.xml"]
            = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sst count=\"4\"><si><t>English</t></si>"
              "<si><t>AltLanguage</t></si><si><t>Start</t></si><si><t>"
            + text + "</t></si></sst>";
        // Headings stand in row 10 and the phrase pair in row 11, so the table starts at B10, not
        // at the sheet's first cell. The type "s" marks a cell's value as a shared string index.
        members[u"xl/worksheets/sheet1.xml"]
            = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet xmlns=\"x\"><dimension ref=\"B10:C11\"/>"
              "<sheetData><row r=\"x\"><c r=\"B10\" t=\"s\"><v>0</v></c></row>"
              "<row r=\"x\"><c r=\"C10\" t=\"s\"><v>1</v></c></row>"
              "<row r=\"x\"><c r=\"B11\" t=\"s\"><v>2</v></c></row>"
              "<row r=\"x\"><c r=\"C11\" t=\"s\"><v>3</v></c></row></sheetData></worksheet>";
    }

    std::map<std::u16string, std::string> members;
};

class HostTranslationTableTest : public testing::Test, public ITranslationTableOwner {
protected:
    // A live watch as the host keeps it; destroying it ends it.
    class Watch : public Drawing::IFileWatchHandle {
    public:
        Watch(HostTranslationTableTest& test, std::size_t index)
            : _test(test)
            , _index(index)
        {}
        // Marks the record instead of erasing it, so the indexes held by other watches stay valid.
        ~Watch() override { _test.watches[_index].alive = false; }

    private:
        HostTranslationTableTest& _test;
        // An index rather than a pointer, since a later push_back may move the records in memory.
        std::size_t _index;
    };
    struct WatchRecord {
        std::u16string path;
        Drawing::IDrawingApplication::FileChangedCallback callback = nullptr;
        void* context = nullptr;
        bool alive = true;
    };

    std::unique_ptr<Drawing::IFileWatchHandle>
    WatchTranslationTable(const StringBuffer& path, Drawing::IDrawingApplication::FileChangedCallback callback,
                          void* context) override
    {
        watches.push_back({std::u16string(path.View()), callback, context, true});
        return std::make_unique<Watch>(*this, watches.size() - 1);
    }
    void OnTranslationTableReloaded() override { ++reloads; }

    std::unique_ptr<HostTranslationTable> MakeTable()
    {
        return std::make_unique<HostTranslationTable>(dictionary, workbook, *this);
    }
    std::u16string Translated()
    {
        const StringBuffer start(u"Start");
        // Language 1 selects the alternative text, so a loaded table turns "Start" into the text
        // given to SetTranslation.
        dictionary.SetCurrentLanguage(1);
        return std::u16string(
            dictionary.Translate(start, Drawing::HashTranslatablePhrase(start.View()).hash, true).View());
    }
    int AliveWatches() const
    {
        int alive = 0;
        for (const WatchRecord& watch : watches)
            alive += watch.alive ? 1 : 0;
        return alive;
    }

    // The tests keep the table in a local variable, so it is destroyed before these members; its
    // watch handle still writes to the records as it goes.
    Drawing::Dictionary dictionary;
    FakeWorkbook workbook;
    std::vector<WatchRecord> watches;
    int reloads = 0;
};

TEST_F(HostTranslationTableTest, LoadsWatchesAndReloadsOnChange)
{
    workbook.SetTranslation("Begin");
    auto table = MakeTable();
    ASSERT_TRUE(table->Load(kTable));
    EXPECT_EQ(Translated(), u"Begin");
    ASSERT_EQ(watches.size(), 1u);
    EXPECT_EQ(watches[0].path, u"/mimics/TranslationTable.xlsx");

    workbook.SetTranslation("Go");
    // Fires the change as the host would, with the context that was registered along with the
    // callback.
    watches[0].callback(watches[0].context);
    EXPECT_EQ(Translated(), u"Go");
    // One, not two: the first Load sends no reload notice, only the change does.
    EXPECT_EQ(reloads, 1);

    // A workbook that cannot be read keeps the translations and tells nobody.
    workbook.members.clear();
    watches[0].callback(watches[0].context);
    EXPECT_EQ(Translated(), u"Go");
    EXPECT_EQ(reloads, 1);
}

TEST_F(HostTranslationTableTest, NewLoadReplacesTheWatchAndFailedLoadKeepsIt)
{
    workbook.SetTranslation("Begin");
    auto table = MakeTable();
    ASSERT_TRUE(table->Load(kTable));
    ASSERT_TRUE(table->Load(StringBuffer(u"/other/TranslationTable.xlsx")));
    ASSERT_EQ(watches.size(), 2u);
    EXPECT_FALSE(watches[0].alive);
    EXPECT_TRUE(watches[1].alive);

    workbook.members.clear();
    EXPECT_FALSE(table->Load(StringBuffer(u"/missing/TranslationTable.xlsx")));
    // Still two records: the failed load asked for no new watch, and the one on /other/ stays
    // alive.
    EXPECT_EQ(watches.size(), 2u);
    EXPECT_TRUE(table->IsWatching());
    EXPECT_EQ(AliveWatches(), 1);

    table->Release();
    EXPECT_FALSE(table->IsWatching());
    EXPECT_EQ(AliveWatches(), 0);
    // Releasing again with nothing watched must be harmless.
    table->Release();
}

TEST_F(HostTranslationTableTest, WatchEndsWithItsOwner)
{
    workbook.SetTranslation("Begin");
    auto table = MakeTable();
    ASSERT_TRUE(table->Load(kTable));
    table.reset();
    EXPECT_EQ(AliveWatches(), 0);
}

} // namespace
