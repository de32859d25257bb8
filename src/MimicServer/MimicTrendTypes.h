#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One pen of an older trend area, from a trend CSV header or the server's
// channel records. Copied by value.
struct TrendPenInfo {
    int32_t channel = 0;
    double rangeHigh = 0;
    double rangeLow = 0;
    double limit = 0;
    double further = 0;
    uint32_t color = 0;
    std::string tag;         // at most 10 characters
    std::string description; // at most 40
    std::string units;       // at most 5
    std::string valueFormat = "%8.1f";
};

// One collection of an older trend area: times in seconds since 1970, each
// row's entries by pen position of the shown page.
struct TrendAreaSampleBlock {
    static constexpr int32_t kMaxRows = 1980;
    static constexpr int32_t kPens = 12;

    struct Entry {
        double position = 0; // seconds, relative to the window's from
        double value = 0;
        int64_t flag = 0; // 1: the first row after the row step changed
    };
    using Row = std::array<Entry, kPens>;

    int32_t maxRows = 0;
    int64_t from = 0;
    int64_t to = 0;
    int32_t count = 0;
    std::vector<Row> rows;

    void Reset(int32_t maximum, int64_t windowFrom, int64_t windowTo)
    {
        maxRows = maximum;
        from = windowFrom;
        to = windowTo;
        count = 0;
        rows.assign(static_cast<std::size_t>(kMaxRows), Row{});
    }
};

// What the trend worker tells the operator. The worker never shows a box:
// it hands the message to the GUI thread, which builds the text from the
// application's texts, and waits for the answer.
struct TrendAreaMessage {
    enum Kind {
        FileError = 0,     // 0..10: the file reader's codes
        NoEndData = 10825, // the window's end lies in no file
        NoLastRow = 10827, // no complete row at the file's end
        NoFolder = 10852,  // no trend folder
    };
    int32_t code = 0;
    std::string fileName;
    int32_t group = 0;
    bool yesNo = false; // code 2 asks
};

// The worker's way to the operator: blocks until answered; Yes is true.
// A stop answers No.
class ITrendAreaPrompt {
public:
    virtual bool Ask(const TrendAreaMessage& message) = 0;

protected:
    ~ITrendAreaPrompt() = default;
};
