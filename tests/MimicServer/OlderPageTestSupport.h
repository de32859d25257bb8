/*
 * Builds a page in memory for tests, without a server behind it. Channel specs become
 * configuration and value records on real CMimicChannel objects, kept in a table ordered by number
 * that a refresh context points to. Loading a page then offers its primitives for object creation
 * with that context, after which the objects can be fetched by name.
 */
#pragma once

#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMimic.h"
#include "MimicServer/CMimicChannel.h"
#include "MimicServer/CMimicObject.h"
#include "TestSupport/QtApplication.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QWidget>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace OlderPageTest {

// One channel as the older view fills it from its two records.
struct Channel {
    uint32_t number = 0;
    double value = 0;
    uint16_t status = 0;
    double limit1 = 0;
    double limit2 = 0;
    int8_t limitType = 0;
    double rangeLow = 0;
    double rangeHigh = 100;
    uint8_t sensorFailIndication = 0;
    std::u16string description = {};
    std::u16string special = {};
};

// The view's sorted channel table and the context that hands it on.
class Channels {
public:
    Channels()
    {
        // The context holds addresses of this object's own members, so it is usable only while
        // this object lives and stays in place.
        context.channels = &_table;
        context.configurationChannels = &configuration;
        context.valueChannels = &values;
        context.idleChannels = &idle;
        context.moduleChannels = &modules;
    }
    // Calling this again for the same number refills the existing channel, so pointers handed out
    // earlier still hold.
    CMimicChannel* Set(const Channel& spec)
    {
        _CHANTEXTRECORD config;
        // Zeroing first gives fields without a spec value a known state and leaves zeros after a
        // short text. The copies below cut at 40 and 16 code units: a description of 45 loses its
        // last 5.
        std::memset(&config, 0, sizeof config);
        config.rangeLow = spec.rangeLow;
        config.rangeHigh = spec.rangeHigh;
        config.limitType = spec.limitType;
        config.sensorFailIndication = spec.sensorFailIndication;
        // Only the flag goes into the configuration; the special text itself travels in the value
        // record.
        config.specialValue = spec.special.empty() ? 0 : 1;
        std::copy_n(spec.description.begin(), std::min<std::size_t>(spec.description.size(), 40), config.description);
        _CHANUPDATERECORD record;
        std::memset(&record, 0, sizeof record);
        record.value = spec.value;
        record.status = spec.status;
        record.limit1 = spec.limit1;
        record.limit2 = spec.limit2;
        std::copy_n(spec.special.begin(), std::min<std::size_t>(spec.special.size(), 16), record.specialValueText);
        CMimicChannel* channel = AddUnread(spec.number);
        channel->SetConfiguration(config);
        channel->Update(record);
        return channel;
    }
    // The channel in the table, made without records when it is not there:
    // as a page's channel whose reads have not come.
    CMimicChannel* AddUnread(uint32_t number)
    {
        CMimicChannel* channel = Find(number);
        if (channel == nullptr) {
            _owned.push_back(std::make_unique<CMimicChannel>(number));
            channel = _owned.back().get();
            _table.push_back(channel);
            // Sorting after each insertion keeps the table ordered whatever order a test adds in:
            // 500 then 20 gives 20, 500.
            std::sort(_table.begin(), _table.end(), [](const CMimicChannel* a, const CMimicChannel* b) {
                return a->ChannelNumber() < b->ChannelNumber();
            });
        }
        return channel;
    }
    // Starts from the channel's current record, so limits and special text survive, but an omitted
    // status resets it to 0.
    void SetValue(uint32_t number, double value, uint16_t status = 0)
    {
        CMimicChannel* channel = Find(number);
        ASSERT_NE(channel, nullptr);
        _CHANUPDATERECORD record = channel->ValueRecord();
        record.value = value;
        record.status = status;
        channel->Update(record);
    }
    CMimicChannel* Find(uint32_t number)
    {
        for (CMimicChannel* channel : _table)
            if (channel->ChannelNumber() == number)
                return channel;
        return nullptr;
    }

    MimicRefreshContext context;
    MimicRefreshContext::ChannelMap configuration;
    MimicRefreshContext::ChannelMap values;
    MimicRefreshContext::ChannelMap idle;
    MimicRefreshContext::ChannelMap modules;

private:
    // Owns the channels in order of creation; growth moves only the smart pointers, so the raw
    // pointers in the table stay valid.
    std::vector<std::unique_ptr<CMimicChannel>> _owned;
    std::vector<CMimicChannel*> _table;
};

// A page of the primitives given, each offered to the prototypes.
class Page {
public:
    Page()
    {
        // Qt requires the application object to exist before any QWidget is constructed.
        TestSupport::EnsureQtApplication();
        window = std::make_unique<QWidget>();
    }
    ~Page()
    {
        // The error_code overload reports a failed removal instead of throwing out of the
        // destructor.
        std::error_code ignored;
        for (const std::filesystem::path& path : _written)
            std::filesystem::remove(path, ignored);
    }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    void Load(const std::string& body, const char* tag)
    {
        // One file per process and tag: cases run side by side.
        const std::filesystem::path path = std::filesystem::path(::testing::TempDir())
            / ("OlderPageTest-" + std::string(tag) + "-" + std::to_string(::getpid()) + ".lxp");
        // Noted before writing, so the file is removed even if loading fails. Paths given straight
        // to LoadFile are not noted and stay on disk.
        _written.push_back(path);
        {
            // The inner scope closes the stream, flushing the text before LoadFile reads it.
            std::ofstream out(path);
            out << "<LooxPage format=\"1\" background=\"#000000\" foreground=\"#FFFFFF\">\n"
                << body << "\n</LooxPage>\n";
        }
        LoadFile(path.string());
    }
    // With a width, the page is first fitted into that space as the frame
    // fits it between its bars (reserved: the bars' heights and 4).
    void LoadFile(const std::string& path, double width = 0, double height = 0, double reserved = 0)
    {
        // Replaces any earlier page, so objects fetched from that one must not be used afterwards.
        mimic = std::make_unique<CMimic>();
        ASSERT_TRUE(mimic->Load(path, window.get(), 0));
        if (width > 0)
            mimic->FitZoom(width, height, &reserved);
        LxPrimitive** primitives = nullptr;
        int32_t count = 0;
        mimic->GetPrimitiveArray(primitives, count);
        for (int32_t i = 0; i < count; ++i)
            mimic->CreateObjectFor(primitives[i], &channels.context, nullptr);
        CMimic::FreePrimitiveArray(primitives);
        // Runs after the loop, when every primitive has had its chance to become an object.
        mimic->ResolveAllReferences();
    }
    // Gives null both for an unknown name and for an object of another type.
    template <class T>
    T* Object(const char16_t* name)
    {
        return dynamic_cast<T*>(mimic->FindObjectByName(name));
    }
    LxGraph* Graph() const { return mimic->Graph(); }

    // Members are destroyed in reverse order, so the mimic goes before the channels and window it
    // was given.
    std::unique_ptr<QWidget> window;
    Channels channels;
    std::unique_ptr<CMimic> mimic;

private:
    std::vector<std::filesystem::path> _written;
};

} // namespace OlderPageTest
