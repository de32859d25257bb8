/*
 * Stands in for the services a page display asks for page files, settings, the page cycle, opening
 * and warnings, with one object implementing all five interfaces. Nearly every call is passed on
 * to a std::function member that a test assigns. The members are looked up at each call, so a test
 * can replace or clear an answer after the display has been built.
 */
#pragma once

#include "frame/pages/IPageCyclePositions.h"
#include "frame/pages/IPageFileSource.h"
#include "frame/pages/IPageOpener.h"
#include "frame/pages/IPageSettings.h"
#include "frame/pages/PageDisplay.h"
#include "frame/services/IWarnings.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// The page display's services for a test: each answer a test leaves unset
// is the empty one (no server, no settings, no page cycle, nothing opens).
class PageDisplayFake : public IPageFileSource,
                        public IPageSettings,
                        public IPageCyclePositions,
                        public IPageOpener,
                        public IWarnings {
public:
    // The result refers back to this object, so the fake must outlive the display built from it.
    // The frame is not filled in here; a caller that has one sets it on the result.
    PageDisplayServices Services()
    {
        return PageDisplayServices{
            .files = *this, .settings = *this, .cycle = *this, .opener = *this, .warnings = *this};
    }

    int32_t GetFileName(bool useAltLanguage, int32_t page, std::u16string& fileName, int32_t& kind) override
    {
        // When unset, fileName and kind stay as the caller passed them; only the status tells that
        // there is no name.
        return getFileName ? getFileName(useAltLanguage, page, fileName, kind) : PageDisplay::kStatusNoServer;
    }
    // The check comes first because calling an empty std::function throws std::bad_function_call.
    bool HasActiveServer() const override { return hasActiveServer && hasActiveServer(); }
    bool UseAltLanguage() const override { return useAltLanguage && useAltLanguage(); }
    int32_t StartItem() const override { return startItem ? startItem() : 0; }
    std::string StartPage() const override { return startPage ? startPage() : std::string(); }
    std::u16string EasFileName() const override { return {}; }
    AlarmPageSettings AlarmPages() const override { return alarmPages ? alarmPages() : AlarmPageSettings{}; }
    bool EasFunctionAvailable() const override { return !easFunctionAvailable || easFunctionAvailable(); }
    int32_t PageCyclePage(int32_t position) const override { return pageCyclePage ? pageCyclePage(position) : 0; }
    PageCycleEntry PageCycleEntryAt(int32_t position) const override
    {
        return pageCycleEntry ? pageCycleEntry(position) : PageCycleEntry{};
    }
    void FindNearestPageIndex(int32_t page, int32_t& index) const override
    {
        // Without a handler, index keeps the value the caller put in.
        if (findNearestPageIndex)
            findNearestPageIndex(page, index);
    }
    void PageNotFound() override
    {
        if (pageNotFound)
            pageNotFound();
    }
    bool Open(const std::filesystem::path& path, const PageOpenSettings& settings) override
    {
        // Stored before the handler runs, so the handler, which receives only the path, can read
        // the settings here. They are kept even when the open fails.
        openSettings = settings;
        return openCurrentFormatPage && openCurrentFormatPage(path);
    }
    void ShowWarning(const std::u16string& text) override
    {
        if (showWarning)
            showWarning(text);
    }
    void LogError(const std::string& text) override
    {
        // Without a handler the error is dropped, so a test that expects none has to set one.
        if (logError)
            logError(text);
    }

    std::function<int32_t(bool useAltLanguage, int32_t page, std::u16string& fileName, int32_t& kind)> getFileName;
    std::function<bool()> hasActiveServer;
    std::function<bool()> useAltLanguage;
    std::function<int32_t()> startItem;
    std::function<std::string()> startPage;
    std::function<AlarmPageSettings()> alarmPages;
    // Unset: the EAS function is offered.
    std::function<bool()> easFunctionAvailable;
    std::function<int32_t(int32_t position)> pageCyclePage;
    std::function<PageCycleEntry(int32_t position)> pageCycleEntry;
    std::function<void(int32_t page, int32_t& index)> findNearestPageIndex;
    std::function<void()> pageNotFound;
    std::function<bool(const std::filesystem::path& path)> openCurrentFormatPage;
    std::function<void(const std::u16string& text)> showWarning;
    std::function<void(const std::string& text)> logError;
    // What the last open was given.
    PageOpenSettings openSettings;
};
