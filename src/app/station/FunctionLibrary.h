#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

// The function library: one global list of functions by code, each with its
// parameters, run by the key tables and the configurable buttons and set up
// in their editors. Stored parameters are "Name=Value;" pairs. Results: 0
// done, 3 bad parameters or not handled, 5 not possible (from Configure: the
// operator cancelled). GUI thread.

class CQORParameter {
public:
    enum Type { kText = 0, kInteger = 1, kNumber = 2, kBool = 3 };

    CQORParameter(std::u16string name, std::u16string value, int32_t type);

    const std::u16string& GetName() const { return _name; }
    int32_t GetType() const { return _type; }
    // Adds a choice the editors offer.
    void SetValueOption(int32_t index, std::u16string text);
    const std::map<int32_t, std::u16string>& GetValueOptions() const { return _options; }
    const std::u16string& GetValue() const { return _value; }
    void SetValue(std::u16string value) { _value = std::move(value); }
    // 0 when the text is not a whole number.
    int32_t GetIntValue() const;
    // 0.0 when the text is not a finite number.
    double GetNumValue() const;
    // "1", "true", "yes", "on" (any case) or a non-zero number.
    bool GetBoolValue() const;

private:
    std::u16string _name;
    std::u16string _value;
    int32_t _type;
    std::map<int32_t, std::u16string> _options;
};

class CQORParameterList {
public:
    void Add(CQORParameter parameter);
    // Names match without case; null when absent.
    CQORParameter* Get(std::u16string_view name);
    const CQORParameter* Get(std::u16string_view name) const;
    int32_t Count() const { return static_cast<int32_t>(_parameters.size()); }
    CQORParameter& At(int32_t index) { return _parameters.at(static_cast<std::size_t>(index)); }
    const CQORParameter& At(int32_t index) const { return _parameters.at(static_cast<std::size_t>(index)); }
    // Sets the values the text names; names the list does not hold are left
    // out.
    void Define(std::u16string_view text);
    // "Name=Value;" for every parameter.
    std::u16string Convert() const;

private:
    std::vector<CQORParameter> _parameters;
};

class CQORFunction {
public:
    static constexpr int32_t kDone = 0;
    static constexpr int32_t kBadParameters = 3;
    static constexpr int32_t kNotPossible = 5;

    explicit CQORFunction(int32_t code);
    virtual ~CQORFunction();
    CQORFunction(const CQORFunction&) = delete;
    CQORFunction& operator=(const CQORFunction&) = delete;

    int32_t GetCode() const { return _code; }
    // False when the list holds the code already.
    bool AddToGlobalFunctionList();

    virtual int32_t Run(CQORParameterList& parameters) = 0;
    // The parameter editor; 0 when accepted, 5 when cancelled.
    virtual int32_t Configure(CQORParameterList& parameters, QWidget* parent = nullptr);
    virtual std::unique_ptr<CQORParameterList> CreateParameterList() const;
    virtual std::u16string GetName() const = 0;
    virtual std::u16string GetDescription() const { return GetName(); }
    virtual std::u16string GetClass() const = 0;

private:
    int32_t _code;
};

class CQORFunctionList {
public:
    CQORFunction* GetFunction(int32_t code) const;
    bool Add(CQORFunction* function);
    void Remove(const CQORFunction* function);
    // By code.
    const std::map<int32_t, CQORFunction*>& Functions() const { return _functions; }

private:
    std::map<int32_t, CQORFunction*> _functions;
};

// The process-wide list; it starts with the library's own functions.
CQORFunctionList& CQORFunctionListGetGlobal();

// Bases of the client's functions.
class CQORFunctionChangeValueES : public CQORFunction {
public:
    using CQORFunction::CQORFunction;
    // "Name" (channel), "Value", "Option" (the operation's text).
    std::unique_ptr<CQORParameterList> CreateParameterList() const override;
    std::u16string GetName() const override { return u"Change value"; }
    std::u16string GetClass() const override { return u"Change value"; }
};

class CQORFunctionEAS : public CQORFunction {
public:
    using CQORFunction::CQORFunction;
    std::u16string GetClass() const override { return u"EAS"; }
};

class CQORFunctionOperatorAction : public CQORFunction {
public:
    using CQORFunction::CQORFunction;
    std::u16string GetClass() const override { return u"Operator action"; }
};

class CQORFunctionShowMimic : public CQORFunction {
public:
    using CQORFunction::CQORFunction;
    // "MimicNumber".
    std::unique_ptr<CQORParameterList> CreateParameterList() const override;
    std::u16string GetName() const override { return u"Show mimic"; }
    std::u16string GetClass() const override { return u"Show mimic"; }
};

class CQORFunctionSwitchApplication : public CQORFunction {
public:
    static constexpr int32_t kParameterCount = 7;

    using CQORFunction::CQORFunction;
    // One parameter per description; the placement offers its option texts.
    std::unique_ptr<CQORParameterList> CreateParameterList() const override;
    std::u16string GetName() const override { return u"Switch application"; }
    std::u16string GetClass() const override { return u"Switch application"; }
    // The name of parameter index; empty past the last.
    virtual std::u16string GetParameterDescription(int32_t index) const;
    // The number a placement text stands for: one of the option texts, or
    // the number written out; 2 (keep the state) for anything else.
    virtual int32_t GetOptionValue(std::u16string_view text) const;
};

// The main frame's function-key action by its "Action" number; a run
// without a usable number runs the action stored last (32 at first).
class CFunctionOperatorAction : public CQORFunctionOperatorAction {
public:
    static constexpr int32_t kCode = 1;
    static constexpr int32_t kInitialAction = 32;
    static constexpr std::u16string_view kActionParameter = u"Action";

    CFunctionOperatorAction();
    int32_t Run(CQORParameterList& parameters) override;
    std::unique_ptr<CQORParameterList> CreateParameterList() const override;
    std::u16string GetName() const override { return u"Operator action"; }
    std::u16string GetDescription() const override { return u"Runs a function-key action of the main window"; }

    // The program's handler; none: the function is not possible.
    void SetHandler(std::function<void(int32_t action)> handler) { _handler = std::move(handler); }

private:
    std::function<void(int32_t)> _handler;
    int32_t _action = kInitialAction;
};

CFunctionOperatorAction& GlobalOperatorActionFunction();
