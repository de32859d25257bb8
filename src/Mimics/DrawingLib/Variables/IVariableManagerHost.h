#pragma once

namespace Drawing {

class IVariableManager;

// The part of the host that hands out the variable manager; the engine finds
// it on Drawing::Application.
class IVariableManagerHost {
public:
    // Created on the first request and kept by the host.
    virtual IVariableManager* GetVariableManager() = 0;

    // The manager of Drawing::Application, or null when the host has none.
    static IVariableManager* FindApplicationVariableManager();

protected:
    ~IVariableManagerHost() = default;
};

} // namespace Drawing
