/*
 * Takes the screenshot options off the command line and later carries them out from the event
 * loop. TakeFrom fills the request; Schedule starts a one-shot timer and, when a text is awaited,
 * a repeating poll of the shown page. Both share one write step, and the first to reach it saves
 * the files and ends the loop.
 */
#include "main/ScreenshotRequest.h"

#include "frame/pages/MimicPageWindows.h"
#include "platform/Utf.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <memory>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>

namespace {

// The texts of the page shown, a line each, in the page's order.
bool WritePageTexts(const MimicPageWindows* pages, const std::string& file)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    if (pages != nullptr) {
        for (const std::u16string& text : pages->ActivePageTexts())
            out << platform::ToUtf8(text) << '\n';
    }
    // The flush forces buffered text out, so a write error such as a full disk shows in the
    // answer.
    return static_cast<bool>(out.flush());
}

bool PageShows(const MimicPageWindows* pages, const std::u16string& text)
{
    if (pages == nullptr)
        return false;
    const std::vector<std::u16string> texts = pages->ActivePageTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Often enough that a test waits little longer than the program.
constexpr int kUntilTextPollMs = 200;

} // namespace

// The remaining arguments are gathered in a separate list, so a failed parse leaves arguments as
// they were, though request may already be partly filled.
bool ScreenshotRequest::TakeFrom(std::vector<std::string>& arguments, ScreenshotRequest& request)
{
    std::vector<std::string> rest;
    bool after = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--screenshot" || argument == "--after" || argument == "--page-texts"
            || argument == "--until-text") {
            if (i + 1 >= arguments.size())
                return false;
            // Stepping on consumes the value, so it is not read as an option itself: "--screenshot
            // --after" names a file called --after.
            const std::string& value = arguments[++i];
            if (argument == "--screenshot") {
                request.file = value;
            } else if (argument == "--page-texts") {
                request.pageTextsFile = value;
            } else if (argument == "--until-text") {
                if (value.empty())
                    return false;
                request.untilText = value;
            } else {
                char* end = nullptr;
                const double seconds = std::strtod(value.c_str(), &end);
                // The negated comparison refuses NaN as well. The limit of 86400 gives 86,400,000
                // ms, which fits an int. "1.5" becomes 1500; "5s" fails on the trailing letter.
                if (end == value.c_str() || *end != '\0' || !(seconds >= 0.0) || seconds > 86400.0)
                    return false;
                request.afterMs = static_cast<int>(seconds * 1000.0);
                after = true;
            }
        } else {
            rest.push_back(argument);
        }
    }
    // The flag after is needed because "--after 0" leaves afterMs at its default and could not be
    // told from a missing option.
    if ((after || !request.pageTextsFile.empty() || !request.untilText.empty()) && request.file.empty())
        return false;
    arguments = std::move(rest);
    return true;
}

void ScreenshotRequest::Schedule(QWidget* window, const MimicPageWindows* pages, int& result) const
{
    // One write, whichever comes first: the text on the page or the time.
    auto write = [request = *this, window, pages, &result, done = std::make_shared<bool>(false)] {
        // The copies of this lambda share the flag through the pointer; the poll keeps ticking
        // after a write, and its later calls end here.
        if (*done)
            return;
        *done = true;
        const bool saved = window != nullptr && window->grab().save(QString::fromStdString(request.file), "PNG");
        if (!saved) {
            std::fprintf(stderr, "zentavial: cannot write the screenshot %s\n", request.file.c_str());
            result = 1;
        }
        if (!request.pageTextsFile.empty() && !WritePageTexts(pages, request.pageTextsFile)) {
            std::fprintf(stderr, "zentavial: cannot write the page texts %s\n", request.pageTextsFile.c_str());
            result = 1;
        }
        QCoreApplication::exit(result);
    };
    // When a text is awaited, this timer is the longest wait for it.
    QTimer::singleShot(afterMs, QCoreApplication::instance(), write);
    if (untilText.empty())
        return;
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, poll,
                     [write, pages, text = QString::fromStdString(untilText).toStdU16String()]() mutable {
                         if (PageShows(pages, text))
                             write();
                     });
    poll->start(kUntilTextPollMs);
}
