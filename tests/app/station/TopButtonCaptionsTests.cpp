#include "app/station/TopButtonCaptions.h"

#include "app/ConfigDatabaseTestFolder.h"

namespace {

class TopButtonCaptionsTest : public ConfigDatabaseTestFolder {
protected:
    std::filesystem::path File() const { return _dir / "SETUP" / "Config.db"; }
};

TEST_F(TopButtonCaptionsTest, LoadsTheClientsCaptions)
{
    MakeClientDatabase(File());
    ExecuteSql(File(),
               "INSERT INTO CL_ButtonDescriptions VALUES (117, 1, 1, 'Engine', 'Motor');"
               "INSERT INTO CL_ButtonDescriptions VALUES (117, 1, 2, 'Ballast', '');"
               "INSERT INTO CL_ButtonDescriptions VALUES (117, 1, 3, 'Fourteen chars', '');"
               "INSERT INTO CL_ButtonDescriptions VALUES (117, 1, 4, 'Longer than fourteen', '');"
               "INSERT INTO CL_ButtonDescriptions VALUES (117, 1, 5, 'First', '');"
               "INSERT INTO CL_ButtonDescriptions VALUES (117, 1, 5, 'Later', '');"
               "INSERT INTO CL_ButtonDescriptions VALUES (117, 1, 15, 'Fifteen', '');"
               "INSERT INTO CL_ButtonDescriptions VALUES (117, 2, 6, 'Screen two', '');");
    struct Case {
        bool altLanguage;
        int32_t button;
        std::u16string caption;
    };
    const Case cases[] = {
        {false, 1, u"Engine"},
        {true, 1, u"Motor"},
        {true, 2, u"Ballast"}, // an empty alternative falls back
        {false, 3, u"Fourteen chars"},
        {false, 4, u"Longer than fo"},
        {false, 5, u"Later"},
        {false, 6, u""},
        {false, 15, u""},
    };
    for (const Case& c : cases) {
        TopButtonCaptions captions;
        captions.Set(6, u"Stale");
        ASSERT_TRUE(captions.Load(File(), 117, 1, c.altLanguage));
        EXPECT_EQ(captions.Get(c.button), c.caption) << c.button << " " << c.altLanguage;
    }
}

TEST_F(TopButtonCaptionsTest, AMissingDatabaseLeavesTheCaptionsEmpty)
{
    TopButtonCaptions captions;
    captions.Set(1, u"Stale");
    EXPECT_FALSE(captions.Load(File(), 117, 1, false));
    EXPECT_EQ(captions.Get(1), u"");
}

} // namespace
