/*
 * Checks how the captions of the top buttons are read from a client's configuration database. Each
 * test builds a database in its own folder, inserts caption rows, calls Load with a station
 * number, a screen number and the language choice, and reads the result with Get. A good load
 * replaces every caption held before, while a failed one changes none.
 */
#include "app/station/TopButtonCaptions.h"

#include "app/ConfigDatabaseTestFolder.h"
#include "app/station/FailingTableReads.h"

namespace {

class TopButtonCaptionsTest : public ConfigDatabaseTestFolder {
protected:
    std::filesystem::path File() const { return _dir / "SETUP" / "Config.db"; }
};

TEST_F(TopButtonCaptionsTest, LoadsTheClientsCaptions)
{
    MakeClientDatabase(File());
    // The third value is the button, followed by its main and alternative captions. Button 5 has
    // two rows, of which the later wins, and button 6 has a row for screen 2 only.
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
    // Captions are cut to 14 characters: "Fourteen chars" just fits, while "Longer than fourteen"
    // ends as "Longer than fo". Button 15 stays empty although it has a row.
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
        // No row for screen 1 names button 6, so the load has to blank this caption.
        captions.Set(6, u"Stale");
        ASSERT_TRUE(captions.Load(File(), 117, 1, c.altLanguage));
        EXPECT_EQ(captions.Get(c.button), c.caption) << c.button << " " << c.altLanguage;
    }
}

// A read that fails keeps every caption the buttons show and says so in the
// log, also when the language switch asks for the other captions.
TEST_F(TopButtonCaptionsTest, AFailedReadKeepsTheLastCaptions)
{
    for (const FailingTableRead& failing : FailingTableReads("CL_ButtonDescriptions")) {
        SCOPED_TRACE(failing.name);
        // The previous round left its database broken, so each round starts from a new one.
        std::filesystem::remove(File());
        MakeClientDatabase(File());
        ExecuteSql(File(),
                   "INSERT INTO CL_ButtonDescriptions VALUES (117, 1, 1, 'Engine', 'Motor');"
                   "INSERT INTO CL_ButtonDescriptions VALUES (117, 1, 2, 'Ballast', '');");
        TopButtonCaptions captions;
        ASSERT_TRUE(captions.Load(File(), 117, 1, false));

        // Capturing starts after the good load, so the message found below belongs to the failed
        // one.
        const CapturedLog log(_dir / "log");
        failing.breakIt(File());
        EXPECT_FALSE(captions.Load(File(), 117, 1, true));
        // "Motor" here would mean that the failed load had already switched language.
        EXPECT_EQ(captions.Get(1), u"Engine");
        EXPECT_EQ(captions.Get(2), u"Ballast");
        EXPECT_NE(log.Text().find("The button captions cannot be read"), std::string::npos);
    }
}

} // namespace
