/*
 * Provides a library function that exists for its two parameters, Kind and Group, rather than for
 * any action. CreateParameterList defines them, ParseParameters reads them back, and Run merely
 * logs its first call.
 */
#include "app/station/NewrIndicatorFunction.h"

#include "SystemUtilities/CQORLog.h"

NewrIndicatorFunction::NewrIndicatorFunction()
    : CQORFunction(kCode)
{}

// Both parameters start as integer 0, so a text that names only one of them leaves the other at 0.
std::unique_ptr<CQORParameterList> NewrIndicatorFunction::CreateParameterList() const
{
    auto list = std::make_unique<CQORParameterList>();
    list->Add(CQORParameter(u"Kind", u"0", CQORParameter::kInteger));
    list->Add(CQORParameter(u"Group", u"0", CQORParameter::kInteger));
    return list;
}

void NewrIndicatorFunction::ParseParameters(const CQORParameterList& parameters, int32_t& kind, int32_t& group)
{
    const CQORParameter* kindParameter = parameters.Get(u"Kind");
    const CQORParameter* groupParameter = parameters.Get(u"Group");
    kind = kindParameter != nullptr ? kindParameter->GetIntValue() : 0;
    group = groupParameter != nullptr ? groupParameter->GetIntValue() : 0;
}

int32_t NewrIndicatorFunction::Run(CQORParameterList&)
{
    // The indicator only shows; a key or button that runs it acts on nothing.
    if (!_logged) {
        // One instance serves the whole program, so the message appears once per process, not once
        // per button.
        _logged = true;
        CQORLog::AddLog("The NEWR indicator function runs nothing", CQORLog::kReportInformation,
                        "NewrIndicatorFunction::Run", kCode);
    }
    // Reports success, so a key table counts a key assigned to this function as handled and
    // ParseKey returns 0.
    return kDone;
}

NewrIndicatorFunction& GlobalNewrIndicatorFunction()
{
    // Never deleted: the global list may outlive any static.
    static NewrIndicatorFunction* const function = new NewrIndicatorFunction;
    return *function;
}
