#pragma once

#include "Mimics/DrawingLib/Elements/RotatableRectangularElement.h"
#include "Mimics/DrawingLib/Host/IImage.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/Properties/PathPropertyDescriptor.h"

#include <cstdint>

namespace Drawing {

class ITextLayout;

// A picture file stretched into the element's rectangle, in the variant of
// the selected colour theme when one exists ("pump_Night.png" beside
// "pump.png"); animated pictures step on the host's animation tick. A
// picture that cannot be loaded shows a red message instead. GUI thread only.
class Image : public RotatableRectangularElement {
public:
    static constexpr int64_t kFrameDurationMs = 70;

    static const TypeDescriptor StaticType;
    static PathPropertyDescriptor FilePathPD;
    static PathPropertyDescriptor LoadedPathPD;

    static Object* Create();

    Image();
    ~Image() override;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    const TypeDescriptor* GetType() const override;
    void Draw(IRenderer& renderer, const DrawContext& context) override;
    void Invalidate() override;
    // Reads quietly: its notifications only redraw and raise events.
    bool ReadsQuietly() const override;

    const StringBuffer& GetFilePath() const noexcept { return _filePath; }
    // Stored without a theme suffix; loads the picture, while being read
    // when it is first needed.
    void SetFilePath(StringBuffer path);
    const StringBuffer& GetLoadedPath() const
    {
        EnsureLoaded();
        return _loadedPath;
    }
    IImage* GetImage() const
    {
        EnsureLoaded();
        return _image.Get();
    }
    uint32_t GetFrameIndex() const
    {
        EnsureLoaded();
        return _frameIndex;
    }

    // "pump_Night.png" becomes "pump.png"; other names stay as they are.
    static StringBuffer RemoveThemeSuffix(const StringBuffer& path);
    // The path with "_" and the theme's name before the extension; the path
    // itself for a theme without a name.
    static StringBuffer GetThemedPath(const StringBuffer& path, int32_t theme);

private:
    static void OnSelectedThemeChanged(void* context, int32_t theme);
    static void OnAnimationTick(void* context, uint64_t clockMs);
    void StoreFilePath(StringBuffer stored);
    void Load();
    void Unload();
    // A path read quietly is loaded here, under the theme selected then.
    void EnsureLoaded() const
    {
        if (_loadPending)
            const_cast<Image*>(this)->Load();
    }
    void DrawLoadError(IRenderer& renderer, const DrawContext& context);

    StringBuffer _filePath;
    StringBuffer _loadedPath;
    ObjectRef<IImage> _image;
    uint32_t _frameIndex;
    bool _loadPending = false;
    EventConnection _themeConnection;
    EventConnection _tickConnection;
    // The message of a failed load, kept so a repaint neither lays it out
    // nor asks the host again.
    ObjectRef<ITextLayout> _errorLayout;
    StringBuffer _errorText;
};

} // namespace Drawing
