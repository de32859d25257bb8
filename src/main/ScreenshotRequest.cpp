#include "main/ScreenshotRequest.h"

#include "frame/pages/MimicPageWindows.h"
#include "platform/Utf.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QWidget>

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
    return static_cast<bool>(out.flush());
}

} // namespace

bool ScreenshotRequest::TakeFrom(std::vector<std::string>& arguments, ScreenshotRequest& request)
{
    std::vector<std::string> rest;
    bool after = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--screenshot" || argument == "--after" || argument == "--page-texts") {
            if (i + 1 >= arguments.size())
                return false;
            const std::string& value = arguments[++i];
            if (argument == "--screenshot") {
                request.file = value;
            } else if (argument == "--page-texts") {
                request.pageTextsFile = value;
            } else {
                char* end = nullptr;
                const double seconds = std::strtod(value.c_str(), &end);
                if (end == value.c_str() || *end != '\0' || !(seconds >= 0.0) || seconds > 86400.0)
                    return false;
                request.afterMs = static_cast<int>(seconds * 1000.0);
                after = true;
            }
        } else {
            rest.push_back(argument);
        }
    }
    if ((after || !request.pageTextsFile.empty()) && request.file.empty())
        return false;
    arguments = std::move(rest);
    return true;
}

void ScreenshotRequest::Schedule(QWidget* window, const MimicPageWindows* pages, int& result) const
{
    QTimer::singleShot(afterMs, QCoreApplication::instance(), [request = *this, window, pages, &result] {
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
    });
}
