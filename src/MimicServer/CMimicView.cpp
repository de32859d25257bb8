#include "MimicServer/CMimicView.h"

#include "Loox/LxDynamic.h"
#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMimic.h"
#include "MimicServer/CMimicChannel.h"
#include "MimicServer/CMimicDoc.h"
#include "MimicServer/MimicDataSource.h"
#include "MimicServer/MimicPageScripts.h"

#include "connection/ChannelRecords.h"

#include <QDateTime>
#include <QPainter>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <set>

namespace {

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
        if (lower(text[i]) != lower(prefix[i]))
            return false;
    }
    return true;
}

std::u16string FirstElementName(LxPrimitive* primitive)
{
    const LxElement* element = primitive->firstElement();
    return element != nullptr ? FromLooxText(element->name()) : std::u16string();
}

// The application's IO-server client through the older pages' facade.
class FacadeChannelReader : public IMimicChannelReader {
public:
    bool ReadValues(int32_t count, const int32_t* channels, int32_t& answered, _CHANUPDATERECORD* records) override
    {
        return _client.UpdateBlockChannelData(count, channels, answered, records);
    }
    bool ReadConfiguration(int32_t count, const int32_t* channels, int32_t& answered, _CHANTEXTRECORD* records) override
    {
        return _client.GetBlockChannelData(count, channels, answered, records);
    }
    bool ReadModuleData(int32_t count, const int32_t* channels, int32_t& answered, int32_t* values) override
    {
        return _client.GetBlockChannelVRAXData(count, channels, answered, values);
    }
    int32_t GetUseAltLanguage() const override { return _client.GetUseAltLanguage(); }

private:
    CMOClientEditorInterface _client;
};

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

void SetTextElementValue(LxElement* element, const std::u16string& text)
{
    const std::string narrow = ToLooxText(text);
    element->string(narrow.c_str());
    element->set("VAL", narrow.c_str());
    element->execute(0);
}

std::u16string Decimal(int64_t value)
{
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

} // namespace

CMimicView::CMimicView(CMimicDoc* document, IMimicViewHost* host, QWidget* parent)
    : QWidget(parent)
    , _document(document)
    , _host(host)
    , _ownReader(std::make_unique<FacadeChannelReader>())
    , _reader(_ownReader.get())
    , _timer(new QTimer(this))
{
    connect(_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    _context.channels = &_channels;
    _context.configurationChannels = &_configChannels;
    _context.valueChannels = &_valueChannels;
    _context.idleChannels = &_idleChannels;
    _context.moduleChannels = &_moduleChannels;
}

CMimicView::~CMimicView()
{
    if (_updating)
        StopUpdates(false);
    DeleteChannels();
}

void CMimicView::SetChannelReader(IMimicChannelReader* reader)
{
    _reader = reader != nullptr ? reader : _ownReader.get();
}

int32_t CMimicView::TimerIdFor(int32_t page)
{
    if (page >= 1 && page <= 640)
        return page;
    if (page == 0)
        return 641;
    return page == -1 ? 642 : 643;
}

void CMimicView::DeleteChannels()
{
    for (CMimicChannel* channel : _channels)
        delete channel;
    _channels.clear();
}

CMimicChannel* CMimicView::FindChannel(uint32_t channel) const
{
    const auto at = std::lower_bound(_channels.begin(), _channels.end(), channel,
                                     [](const CMimicChannel* c, uint32_t n) { return c->ChannelNumber() < n; });
    return at != _channels.end() && (*at)->ChannelNumber() == channel ? *at : nullptr;
}

void CMimicView::CollectChannels(std::vector<uint32_t>& channels, const MimicRefreshContext::ChannelMap& first,
                                 const MimicRefreshContext::ChannelMap* second)
{
    channels.clear();
    std::set<std::u16string> texts;
    for (const auto& [name, text] : first)
        texts.insert(text);
    if (second != nullptr) {
        for (const auto& [name, text] : *second)
            texts.insert(text);
        for (const auto& [name, text] : _moduleChannels)
            texts.insert(text);
    }
    for (const auto& text : texts) {
        std::u16string field = text;
        const auto channel = static_cast<uint32_t>(ReadNextInt(field));
        const auto at = std::lower_bound(channels.begin(), channels.end(), channel);
        if (at != channels.end() && *at == channel)
            continue;
        channels.insert(at, channel);
        if (FindChannel(channel) == nullptr) {
            const auto place
                = std::lower_bound(_channels.begin(), _channels.end(), channel,
                                   [](const CMimicChannel* c, uint32_t n) { return c->ChannelNumber() < n; });
            _channels.insert(place, new CMimicChannel(channel));
        }
    }
}

bool CMimicView::RestartUpdates()
{
    DeleteChannels();
    CollectChannels(_allChannels, _valueChannels, &_configChannels);
    CollectChannels(_configChannelList, _configChannels, nullptr);
    CollectChannels(_moduleChannelList, _moduleChannels, nullptr);
    if (_document != nullptr) {
        ReadAllChannelConfiguration();
        _forceRefresh = true;
        _updating = true;
        _document->Mimic().SetRunning(1);
        _document->Mimic().SetupBlinking();
        if (LxGraph* graph = _document->GetGraph(); graph != nullptr) {
            if (_hasAnimation)
                graph->activateAnimation(_animationInterval);
            graph->refresh();
        }
    }
    _timerId = TimerIdFor(_pageNumber);
    _timer->start(std::clamp(_refreshPeriod, 50, 30000));
    _setTimerStart = 1;
    return true;
}

void CMimicView::StopUpdates(bool /*keepIdleChannels*/)
{
    _updating = false;
    if (_document != nullptr) {
        _document->Mimic().SetRunning(0);
        if (_hasAnimation && _document->GetGraph() != nullptr)
            _document->GetGraph()->stopAnimation();
    }
}

namespace {

// Batches in order; the last one may be short. Empty lists ask nothing.
template <typename Record, typename Read, typename Use>
void ReadInBatches(const std::vector<uint32_t>& channels, std::size_t batch, Read read, Use use)
{
    std::vector<int32_t> asked;
    std::vector<Record> records;
    for (std::size_t start = 0; start < channels.size(); start += batch) {
        const std::size_t n = std::min(batch, channels.size() - start);
        asked.assign(channels.begin() + static_cast<std::ptrdiff_t>(start),
                     channels.begin() + static_cast<std::ptrdiff_t>(start + n));
        records.assign(n, Record{});
        int32_t answered = 0;
        if (!read(static_cast<int32_t>(n), asked.data(), answered, records.data())
            || answered != static_cast<int32_t>(n))
            continue;
        for (std::size_t i = 0; i < n; ++i)
            use(static_cast<uint32_t>(asked[i]), records[i]);
    }
}

} // namespace

void CMimicView::ReadChannelValues()
{
    bool configurationChanged = false;
    ReadInBatches<_CHANUPDATERECORD>(
        _allChannels, kValueBatch,
        [this](int32_t n, const int32_t* list, int32_t& answered, _CHANUPDATERECORD* records) {
            return _reader->ReadValues(n, list, answered, records);
        },
        [this, &configurationChanged](uint32_t channel, const _CHANUPDATERECORD& record) {
            if (CMimicChannel* c = FindChannel(channel))
                c->Update(record);
            if (record.reserved2 != 0)
                configurationChanged = true;
        });
    if (configurationChanged)
        ReadAllChannelConfiguration();
    else
        ReadChannelConfiguration(_configChannelList);
}

void CMimicView::ReadChannelConfiguration(const std::vector<uint32_t>& channels)
{
    ReadInBatches<_CHANTEXTRECORD>(
        channels, kConfigurationBatch,
        [this](int32_t n, const int32_t* list, int32_t& answered, _CHANTEXTRECORD* records) {
            return _reader->ReadConfiguration(n, list, answered, records);
        },
        [this](uint32_t channel, const _CHANTEXTRECORD& record) {
            if (CMimicChannel* c = FindChannel(channel))
                c->SetConfiguration(record);
        });
}

void CMimicView::ReadAllChannelConfiguration()
{
    ReadChannelConfiguration(_allChannels);
    _forceRefresh = true;
    ReadModuleData();
}

void CMimicView::ReadModuleData()
{
    ReadInBatches<int32_t>(
        _moduleChannelList, kModuleBatch,
        [this](int32_t n, const int32_t* list, int32_t& answered, int32_t* values) {
            return _reader->ReadModuleData(n, list, answered, values);
        },
        [this](uint32_t channel, const int32_t& value) {
            if (CMimicChannel* c = FindChannel(channel))
                c->SetZoneValue(value);
        });
}

void CMimicView::OnTimer()
{
    if (_setTimerStart < 7)
        ++_setTimerStart;
    const bool force = _forceRefresh;
    _forceRefresh = false;
    CMimic& mimic = _document->Mimic();
    if (!_updating) {
        if (_hasIdleChannels) {
            ReadChannelValues();
            _context.tickCount = static_cast<uint64_t>(QDateTime::currentMSecsSinceEpoch());
            mimic.IdleRefreshAll(&_context, force);
        }
        return;
    }
    LxGraph* graph = _document->GetGraph();
    if (graph == nullptr || graph->primitiveCount() == 0) {
        show();
        return;
    }
    ReadChannelValues();
    _context.tickCount = static_cast<uint64_t>(QDateTime::currentMSecsSinceEpoch());
    mimic.RefreshAll(&_context, force);
    ApplyAltLanguageTexts();
    AnimatePixmaps();
    if (_firstRefresh) {
        show();
        _firstRefresh = false;
    } else {
        graph->refresh();
    }
    update();
}

void CMimicView::AnimatePixmaps()
{
    LxGraph* graph = _document->GetGraph();
    for (const auto& pixmap : _pixmapChannels) {
        const CMimicChannel* channel = FindChannel(pixmap.channel);
        if (channel == nullptr)
            continue;
        LxPrimitive* primitive = nullptr;
        for (uint32_t i = 0; i <= pixmap.primitive; ++i)
            primitive = graph->nextPrimitive(primitive);
        LxElement* element = primitive != nullptr ? primitive->firstElement() : nullptr;
        if (element == nullptr)
            continue;
        std::string script = element->scriptText();
        const bool alarm = channel->GetAlarmState() != 0;
        const std::string_view from = alarm ? "+0;" : "+1;";
        if (script.find(from) == std::string::npos)
            continue;
        ReplaceAll(script, from, alarm ? "+1;" : "+0;");
        element->scriptText(script.c_str(), 1);
    }
}

void CMimicView::ApplyAltLanguageTexts()
{
    const bool alternative = _reader->GetUseAltLanguage() == 1;
    if (alternative == _altLanguage)
        return;
    _altLanguage = alternative;
    LxGraph* graph = _document->GetGraph();
    for (const auto& text : _altTexts) {
        LxPrimitive* primitive = nullptr;
        for (uint32_t i = 0; i <= text.primitive; ++i)
            primitive = graph->nextPrimitive(primitive);
        if (primitive == nullptr)
            continue;
        LxElement* element = primitive->firstElement();
        for (uint32_t n = 1; element != nullptr && n < text.element; ++n)
            element = primitive->nextElement(element);
        while (element != nullptr && element->graphicClass() != 1)
            element = primitive->nextElement(element);
        if (element == nullptr)
            continue;
        const std::u16string& shown = alternative ? text.b : text.a;
        if (!shown.empty())
            SetTextElementValue(element, shown);
    }
}

void CMimicView::Reject(const std::u16string& text)
{
    _host->ShowMessage(text);
    _host->PostMimicCommand();
}

void CMimicView::SetKeyChannel(const std::u16string& key, int32_t channel) { _valueChannels[key] = Decimal(channel); }

CMimicView::InitialUpdate CMimicView::OnInitialUpdate()
{
    LxGraph* graph = _document != nullptr ? _document->GetGraph() : nullptr;
    if (graph == nullptr)
        return InitialUpdate::NoGraph;
    _cabinElements.clear();
    _altTexts.clear();
    _pixmapChannels.clear();

    if (!_host->IsShowingEasMimic()) {
        const int32_t version = ParseMimicVersion(graph->getLayerName(2));
        if (version != kRequiredVersion) {
            Reject(QStringLiteral("MimicVersion: %1\nZentavial asks for: %2")
                       .arg(version)
                       .arg(kRequiredVersion)
                       .toStdU16String());
            return InitialUpdate::WrongVersion;
        }
        _animationInterval = ParseAnimationInterval(graph->getLayerName(4), _animationInterval);
    }

    CMimic& mimic = _document->Mimic();
    LxPrimitive** primitives = nullptr;
    int32_t count = 0;
    mimic.GetPrimitiveArray(primitives, count);
    for (int32_t i = 0; i < count; ++i) {
        LxPrimitive* primitive = primitives[i];
        primitive->selectable(0, 0);
        if (primitive->dynamic() == nullptr)
            continue;
        primitive->dynamic()->sensitive(0);
        LxElement* first = primitive->firstElement();
        const std::u16string name = FirstElementName(primitive);
        if (first != nullptr && IsBareObjectCode(name)) {
            const std::u16string prefix = u"MO:" + name.substr(0, 2) + u":";
            first->name(ToLooxText(MakeNumberedName(prefix, ObjectNumberOf(name))).c_str());
        }
    }

    for (int32_t i = 0; i < count; ++i) {
        LxPrimitive* primitive = primitives[i];
        const std::u16string primitiveName = FirstElementName(primitive);
        if (primitiveName.starts_with(u"MO"))
            continue;
        uint32_t number = 0;
        for (LxElement* element = primitive->firstElement(); element != nullptr;
             element = primitive->nextElement(element)) {
            ++number;
            const std::u16string name = FromLooxText(element->name());
            const std::u16string script = FromLooxText(element->scriptText());
            if (StartsWithNoCase(name, u"EASTX")) {
                _cabinElements.push_back(
                    {name, primitiveName, static_cast<uint32_t>(std::max(0, ParseCabinScript(script)))});
            } else if (StartsWithNoCase(name, u"ALTTEXT")) {
                AltText text{{}, {}, static_cast<uint32_t>(i), number};
                if (ParseAltTextScript(script, text.a, text.b))
                    _altTexts.push_back(std::move(text));
            } else if (StartsWithNoCase(name, u"pixmap") && !script.empty()) {
                _hasAnimation = true;
                std::u16string channel = ParsePixmapScript(script);
                if (!channel.empty()) {
                    const int32_t number = ReadNextInt(channel);
                    _pixmapChannels.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(number)});
                    SetKeyChannel(u"AM" + Decimal(i), number);
                }
            }
        }
    }

    for (int32_t i = 0; i < count; ++i) {
        LxPrimitive* primitive = primitives[i];
        if (primitive->dynamic() == nullptr)
            continue;
        if (LxElement* first = primitive->firstElement(); first != nullptr)
            first->userData(_pickActionCount + 1);
        const std::u16string name = FirstElementName(primitive);
        if (!StartsWithNoCase(name, u"MO") && !StartsWithNoCase(name, u"PA")) {
            CMimic::FreePrimitiveArray(primitives);
            Reject(_host->GetTextItem(kTextIncompatibleFormat) + u"\n"
                   + _host->GetTextItem(kTextConversionNotImplemented));
            return InitialUpdate::IncompatibleObject;
        }
        if (*primitive->dynamic()->dataSource() != '\0')
            mimic.CreateObjectFor(primitive, &_context, this);
    }
    CMimic::FreePrimitiveArray(primitives);

    _document->ResolveAllReferences();
    _hasIdleChannels = !_idleChannels.empty();
    RestartUpdates();
    return InitialUpdate::Built;
}

void CMimicView::paintEvent(QPaintEvent*)
{
    LxGraph* graph = _document != nullptr ? _document->GetGraph() : nullptr;
    if (graph == nullptr)
        return;
    QPainter painter(this);
    graph->render(painter);
}
