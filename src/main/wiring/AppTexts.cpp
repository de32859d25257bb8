/*
 * Gives a text by its id from the lifecycle's table, or an empty string while there is no
 * lifecycle or no table.
 */
#include "main/wiring/AppTexts.h"

#include "app/CZentavialApp.h"
#include "app/ShellLifecycle.h"
#include "app/station/TextTable.h"

AppTexts::AppTexts(CZentavialApp& app)
    : _app(app)
{}

std::u16string AppTexts::Text(int32_t textId) const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    const TextTable* texts = lifecycle != nullptr ? lifecycle->Texts() : nullptr;
    return texts != nullptr ? texts->GetTextItem(textId, true) : std::u16string();
}
