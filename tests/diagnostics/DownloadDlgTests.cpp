// The download dialog over a simulated IO server: rows for the entries in
// use, percent bars, and the refresh at half the station's refresh time.

#include "TestSupport/QtApplication.h"
#include "connection/IoMethodTable.h"
#include "connection/RoleMethodsFixture.h"
#include "diagnostics/CDownloadDlg.h"
#include "diagnostics/CFieldBusDisplayGrid.h"
#include "diagnostics/ConnectionFieldBusServer.h"
#include "diagnostics/FieldBusBlocks.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Value-initialisation zeroes whatever is not set here. The two done parts are added by the
// dialog, so 10 and 5 of 30 read as 50 %.
DownloadEntry Entry(int32_t processor, int32_t retries, int32_t first, int32_t second, int32_t total)
{
    DownloadEntry entry{};
    entry.processorNumber = processor;
    entry.retryCount = retries;
    entry.partADone = first;
    entry.partBDone = second;
    entry.total = total;
    return entry;
}

// Runs the dialog against the fixture's simulated station. A test scripts the reply to
// GetDownloadStatus, calls Tick or lets the timer fire, then reads the grid's cells and row
// heights back.
class DownloadDlgTest : public RoleMethodsFixture {
protected:
    void SetUp() override
    {
        // The application object has to exist before the first widget is made.
        TestSupport::EnsureQtApplication();
        RoleMethodsFixture::SetUp();
        Start({1});
        // The lambda looks the connection up on each call instead of keeping a pointer from
        // set-up.
        server = std::make_unique<ConnectionFieldBusServer>([this] { return connection.get(); });
    }
    void TearDown() override
    {
        // The dialog was given a reference to the server, and the server's lambda reads the
        // fixture's connection, so they go in this order, ahead of the base tear-down.
        dialog.reset();
        server.reset();
        RoleMethodsFixture::TearDown();
    }

    // Turns the reply's raw bytes into the record the dialog starts from. The reply must hold at
    // least sizeof record bytes. The record is a local that ends with this call, so the dialog may
    // not hold on to the pointer.
    void Open(const std::vector<uint8_t>& reply)
    {
        DownloadStatusRecord record{};
        std::memcpy(&record, reply.data(), sizeof record);
        dialog = std::make_unique<CDownloadDlg>(nullptr, *server, &record, 1000);
        dialog->show();
    }

    QString Text(int column, int row) const { return dialog->Grid().GetCell(column, row)->text; }
    QString Label(int column, int row) const { return dialog->Grid().GetCell(column, row)->label; }
    int Height(int row) const { return dialog->Grid().GetRowHeight(row); }

    std::unique_ptr<ConnectionFieldBusServer> server;
    std::unique_ptr<CDownloadDlg> dialog;
};

TEST_F(DownloadDlgTest, RowsFollowTheEntriesInUse)
{
    // Rows follow the order of the entries, not the processor number: processor 12 lands in row 2.
    Open(DownloadReply(1, {Entry(1, 0, 10, 5, 30), Entry(2, 2, 0, 0, 0), Entry(12, 0, 20, 10, 30)}));
    // The grid has 32 rows however many entries are in use; unused ones are hidden by a height of
    // 0.
    EXPECT_EQ(dialog->Grid().GetNumberRows(), 32);
    // Row -1 addresses the column headings.
    EXPECT_EQ(dialog->Grid().GetCell(0, -1)->text, QStringLiteral("JYXr"));
    EXPECT_EQ(dialog->Grid().GetCell(1, -1)->text, QStringLiteral("Progress"));
    EXPECT_EQ(Text(0, 0), QStringLiteral("JYX01"));
    EXPECT_EQ(Text(1, 0), QStringLiteral("50 %"));
    EXPECT_EQ(Label(1, 0), QStringLiteral("50 %"));
    // The retry part is shown for a count above 0; entry 1 with 0 retries reads plain JYX01.
    EXPECT_EQ(Text(0, 1), QStringLiteral("JYX02 - Retry: 2 -"));
    EXPECT_EQ(Text(1, 1), QStringLiteral("0 %")) << "a total of 0";
    EXPECT_EQ(Text(1, 2), QStringLiteral("100 %"));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(Height(row), dialog->StandardRowHeight()) << row;
    for (int row = 3; row < 32; ++row)
        EXPECT_EQ(Height(row), 0) << row;

    Server(1).SetScriptedReply(IoPosition::GetDownloadStatus,
                               DownloadReply(1,
                                             {Entry(1, 0, 30, 0, 30), Entry(2, 0, 1, 1, 3), Entry(3, 0, 0, 0, 5),
                                              Entry(4, 1, 2, 1, 4), Entry(5, 0, 1, 0, 1)}));
    // Calling Tick directly refreshes at once, without an event loop or a wait for the timer.
    dialog->Tick();
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(Height(row), dialog->StandardRowHeight()) << row;
    EXPECT_EQ(Height(5), 0);
    // (1 + 1) * 100 / 3 is 66.67, and the fraction is dropped.
    EXPECT_EQ(Text(1, 1), QStringLiteral("66 %")) << "truncated";
    EXPECT_EQ(Text(0, 3), QStringLiteral("JYX04 - Retry: 1 -"));
    EXPECT_EQ(Text(1, 3), QStringLiteral("75 %"));
    EXPECT_EQ(Text(0, 4), QStringLiteral("JYX05"));
}

TEST_F(DownloadDlgTest, AnEndedDownloadOrAFailedReadKeepsTheRows)
{
    Open(DownloadReply(1, {Entry(1, 0, 1, 0, 2)}));
    // A reply with no download in progress and no entries must not blank row 0, which still shows
    // (1 + 0) of 2.
    Server(1).SetScriptedReply(IoPosition::GetDownloadStatus, DownloadReply(0, {}));
    dialog->Tick();
    EXPECT_EQ(Text(1, 0), QStringLiteral("50 %"));
    Server(1).SetForcedStatus(IoPosition::GetDownloadStatus, 5, IoServerSimulator::ForcedMode::AfterApplying);
    dialog->Tick();
    EXPECT_EQ(Text(1, 0), QStringLiteral("50 %"));
    EXPECT_EQ(dialog->Status().inProgress, 0) << "a failed read zero-fills the copy";
}

TEST_F(DownloadDlgTest, MoreThan32EntriesFillThe32Rows)
{
    std::vector<DownloadEntry> entries;
    for (int32_t i = 1; i <= 32; ++i)
        entries.push_back(Entry(i, 0, 1, 0, 1));
    // The reply announces 40 entries while the record carries 32, so filling must stop at the last
    // row.
    Open(DownloadReply(1, entries, 40));
    EXPECT_EQ(Height(31), dialog->StandardRowHeight());
    EXPECT_EQ(Text(0, 31), QStringLiteral("JYX32"));
}

TEST_F(DownloadDlgTest, NoRecordGivesEmptyRowsAndTheTimerRunsAtHalfTheRefreshTime)
{
    dialog = std::make_unique<CDownloadDlg>(nullptr, *server, nullptr, 1000);
    dialog->show();
    EXPECT_EQ(dialog->RefreshIntervalMs(), 500);
    for (int row = 0; row < 32; ++row)
        EXPECT_EQ(Height(row), 0) << row;
    // A hidden row still has its text set, here the percentage for nothing done.
    EXPECT_EQ(Text(1, 0), QStringLiteral("0 %"));
    Server(1).SetScriptedReply(IoPosition::GetDownloadStatus, DownloadReply(1, {Entry(7, 0, 1, 0, 4)}));
    // qWaitFor runs the event loop, which lets the dialog's own timer fetch the reply: 1 of 4 is
    // 25 %. The 30 s are an upper bound, not the expected wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Text(1, 0) == QStringLiteral("25 %"); }, 30000));
}

TEST(DownloadPercent, Table)
{
    struct Case {
        uint32_t first, second, total;
        int percent;
    };
    const Case cases[] = {
        {0, 0, 0, 0}, {5, 5, 0, 0}, {1, 1, 3, 66}, {30, 0, 30, 100}, {3000000000u, 3000000000u, 3000000000u, 200},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDownloadDlg::Percent(c.first, c.second, c.total), c.percent) << c.first << "+" << c.second;
}

} // namespace
