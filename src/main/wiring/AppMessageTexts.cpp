/*
 * Answers text and language queries through the application's lifecycle, where the lifecycle and
 * what it holds may each be null.
 */
#include "main/wiring/AppMessageTexts.h"

#include "app/CZentavialApp.h"
#include "app/ShellLifecycle.h"
#include "app/station/LanguageSettings.h"
#include "app/station/TextTable.h"

AppMessageTexts::AppMessageTexts(const CZentavialApp& app)
    : _app(app)
{}

// Gives an empty string while there is no lifecycle or no text table.
std::u16string AppMessageTexts::GetTextItem(int32_t item) const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    const TextTable* texts = lifecycle != nullptr ? lifecycle->Texts() : nullptr;
    return texts != nullptr ? texts->GetTextItem(item) : std::u16string();
}

// False without language settings; otherwise a nonzero setting counts as true.
bool AppMessageTexts::UseAltLanguage() const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    const LanguageSettings* language = lifecycle != nullptr ? lifecycle->Language() : nullptr;
    return language != nullptr && language->UseAltLanguage() != 0;
}
