#pragma once

#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IFileWatchHandle.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <memory>

// What the pages' translation table asks of the host that holds it: a watch
// on the workbook that waits until the file is readable, and word of each
// reload. GUI thread.
class ITranslationTableOwner {
public:
    virtual ~ITranslationTableOwner() = default;

    virtual std::unique_ptr<Drawing::IFileWatchHandle>
    WatchTranslationTable(const Drawing::StringBuffer& path, Drawing::IDrawingApplication::FileChangedCallback callback,
                          void* context)
        = 0;
    virtual void OnTranslationTableReloaded() = 0;
};
