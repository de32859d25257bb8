#pragma once

#include "Mimics/DrawingLib/ObjectModel/Exception.h"

namespace Drawing {

// A page file's content asked for something a descriptor cannot do (a child
// of the wrong class, for example). Thrown instead of a fatal report so the
// page loader can reject the file and the program goes on.
class ContentError : public Exception {
public:
    using Exception::Exception;
};

} // namespace Drawing
