#pragma once

#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMimicObject.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Chooses one of up to nine states of its primitive from channel conditions
// and writes it to the first element's VAL; a state's flashing variant is
// ten higher. Switches the primitive's texts between the two languages.
// The digital swap is the same object with states counted from 0 and no
// recolouring. GUI thread.
class CMOColorChange : public CMimicObject {
public:
    static constexpr int32_t kMaxConditions = 9;

    struct Condition {
        int32_t state = 0;
        int32_t kind = 0;
        int32_t channel = 0;
        int32_t parameter = 0;
        // 0 none, 1 steady state named in the script, 10 flashing variant.
        int32_t flashClass = 0;
    };

    CMOColorChange();
    CMOColorChange(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context);

    CMimicObject* Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView* view) override;
    bool Refresh(MimicRefreshContext* context, bool force) override;
    bool ApplyColorScheme() override;

    // The state the conditions give now, before the offset of the code.
    int32_t Evaluate(MimicRefreshContext* context) const;
    // Shows the texts of language index 0 (main) or 1 (alternative) unless
    // they are already shown.
    void ApplyLanguage(int32_t index);
    int32_t ConditionCount() const { return _count; }
    const Condition& ConditionAt(int32_t i) const { return _conditions[static_cast<std::size_t>(i)]; }

protected:
    CMOColorChange(std::u16string_view code);
    CMOColorChange(std::u16string_view code, CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context);
    bool IsDigitalSwap() const { return GetCode() == u"DS"; }

private:
    void ReadConfiguration(MimicRefreshContext* context);
    void SetUpScript();

    std::array<Condition, kMaxConditions> _conditions{};
    int32_t _count = 0;
    int32_t _language = 0xFFFF;
    std::string _mainText;
    std::string _altText;
    std::vector<std::string> _mainTexts;
    std::vector<std::string> _altTexts;
    CMOClientEditorInterface _facade;
};

class CMODigitalSwap : public CMOColorChange {
public:
    CMODigitalSwap();
    CMODigitalSwap(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context);

    CMimicObject* Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView* view) override;
    bool ApplyColorScheme() override { return true; }
};

// Every colour state's colours through the colour scheme; nothing without
// a colour-state dynamic.
void RecolorColorStates(LxPrimitive* primitive, const CMOClientEditorInterface& facade);

// The text of a script line "A=...;" for key "\nA=": from the key to the
// next ";\n"; empty without one.
std::string LanguageTextOf(const std::string& script, const char* key);
