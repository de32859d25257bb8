/*
 * Starts the language state from defaults and stores the given services.
 */
#include "app/LanguageSettings.h"

LanguageSettings::LanguageSettings() = default;

LanguageSettings::LanguageSettings(Services services) : _services(services) {}
