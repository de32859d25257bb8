#include "MimicServer/CMimicView.h"

#include "Loox/LxDynamic.h"
#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMimic.h"
#include "MimicServer/CMimicChannel.h"
#include "MimicServer/CMimicDoc.h"
#include "MimicServer/MimicDataSource.h"
#include "MimicServer/MimicPageScripts.h"

#include <QPainter>
#include <QString>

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
{
    _context.channels = &_channels;
    _context.configurationChannels = &_configChannels;
    _context.valueChannels = &_valueChannels;
    _context.idleChannels = &_idleChannels;
    _context.moduleChannels = &_moduleChannels;
}

CMimicView::~CMimicView()
{
    for (CMimicChannel* channel : _channels)
        delete channel;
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
