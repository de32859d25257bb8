#pragma once

#include "MimicServer/MimicRefreshContext.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMimicChannel;
class CMimicDoc;
class LxPrimitive;

// What an older page's view needs of the shell. GUI thread.
class IMimicViewHost {
public:
    virtual ~IMimicViewHost() = default;
    virtual std::u16string GetTextItem(int32_t id) const = 0;
    virtual void ShowMessage(const std::u16string& text) = 0;
    // The requested page becomes 0 and the main frame gets its "Mimic"
    // command.
    virtual void PostMimicCommand() = 0;
    virtual bool IsShowingEasMimic() const = 0;
};

// The view of one older page: builds the page's live objects from its
// graph and paints the graph. GUI thread.
class CMimicView : public QWidget {
public:
    static constexpr int32_t kRequiredVersion = 5;
    static constexpr int32_t kTextIncompatibleFormat = 10846;
    static constexpr int32_t kTextConversionNotImplemented = 10847;

    enum class InitialUpdate { NoGraph, WrongVersion, IncompatibleObject, Built };

    struct CabinElement {
        std::u16string element;
        std::u16string primitive;
        uint32_t cabin = 0;
    };
    struct AltText {
        std::u16string a;
        std::u16string b;
        uint32_t primitive = 0;
        uint32_t element = 0;
    };
    struct PixmapChannel {
        uint32_t primitive = 0;
        uint32_t channel = 0;
    };

    CMimicView(CMimicDoc* document, IMimicViewHost* host, QWidget* parent = nullptr);
    ~CMimicView() override;

    InitialUpdate OnInitialUpdate();
    void SetKeyChannel(const std::u16string& key, int32_t channel);

    int32_t AnimationInterval() const { return _animationInterval; }
    bool HasAnimation() const { return _hasAnimation; }
    const std::vector<CabinElement>& CabinElements() const { return _cabinElements; }
    const std::vector<AltText>& AltTexts() const { return _altTexts; }
    const std::vector<PixmapChannel>& PixmapChannels() const { return _pixmapChannels; }
    const MimicRefreshContext::ChannelMap& ValueChannels() const { return _valueChannels; }
    MimicRefreshContext& RefreshContext() { return _context; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Reject(const std::u16string& text);

    CMimicDoc* _document;
    IMimicViewHost* _host;
    std::vector<CMimicChannel*> _channels;
    MimicRefreshContext::ChannelMap _configChannels;
    MimicRefreshContext::ChannelMap _valueChannels;
    MimicRefreshContext::ChannelMap _idleChannels;
    MimicRefreshContext::ChannelMap _moduleChannels;
    MimicRefreshContext _context;
    std::vector<CabinElement> _cabinElements;
    std::vector<AltText> _altTexts;
    std::vector<PixmapChannel> _pixmapChannels;
    int32_t _pickActionCount = 0;
    int32_t _animationInterval = 50;
    bool _hasAnimation = false;
    bool _hasIdleChannels = false;
};
