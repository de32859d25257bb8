#pragma once

#include "app/station/FunctionLibrary.h"

#include <cstdint>
#include <memory>
#include <string>

// The NEWR indicator of an older page's push button: the button reads which
// group flag its indicator shows from this function's "Kind" and "Group";
// running it does nothing.
class NewrIndicatorFunction : public CQORFunction {
public:
    static constexpr int32_t kCode = 5006;

    NewrIndicatorFunction();
    int32_t Run(CQORParameterList& parameters) override;
    std::unique_ptr<CQORParameterList> CreateParameterList() const override;
    std::u16string GetName() const override { return u"NEWR indicator"; }
    std::u16string GetClass() const override { return u"Indicator"; }

    // The indicator's kind and group; 0 for a parameter that is missing or
    // not a whole number.
    static void ParseParameters(const CQORParameterList& parameters, int32_t& kind, int32_t& group);

private:
    bool _logged = false;
};

// The one instance; the global function list holds it from its first use.
NewrIndicatorFunction& GlobalNewrIndicatorFunction();
