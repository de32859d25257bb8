/*
 * Supplies the texts of the user interface by numeric ID, from the application's text table first
 * and from a compiled English and Dutch table second. The constructor copies the area names and
 * runs LoadTexts, which refills an unusable text table and then takes a snapshot of the caption
 * slots, some of them cut to a fixed length. GetText looks a text up afresh at each call, while
 * GetCaption answers from the snapshot, so a change of language or of the text table reaches the
 * captions only with the next LoadTexts. The compiled table is searched by bisection and depends
 * on its ascending order.
 */
#include "frame/windows/CMultiLingText.h"

#include "app/station/TextTable.h"

#include <algorithm>

namespace {

// One built-in text in both languages. A new entry goes in at its place by ID, since FindBuiltIn
// bisects the table: an entry out of order can be missed although it is there.
struct BuiltInText {
    int32_t id;
    // Some texts hold a line break as the two characters backslash and n, not as a newline
    // character, and are handed out in that form.
    const char16_t* english;
    // Must not be null, as GetText reads its first character; an empty string makes GetText answer
    // with the English text instead.
    const char16_t* dutch;
};

// Ascending by ID.
constexpr BuiltInText kBuiltIn[] = {
    {10006, u"Skip Page", u"Skip Pagina"},
    {10007, u"Inhibit Page", u"Blokkeer Pagina"},
    {10008, u"Active Inhibit Page", u"Actief Geblokkeerd Pagina"},
    {10021, u"Unavailable Page", u"Onbeschikbaar Pagina"},
    {10022, u"Last Alarms Page", u"Laatste Alarmen Pagina"},
    {10023, u"Last SensorFails Page", u"Laatste Sensorfouten Pagina"},
    {10024, u"Report No Alarms Page", u"Rapport Geen Alarmen Pagina"},
    {10025, u"Report No SensorFails Page", u"Rapport Geen Sensorfouten Pagina"},
    {10101, u"DT", u"DT"},
    {10102, u"Description", u"Omschrijving"},
    {10103, u"Limits", u"Grenzen"},
    {10104, u"Status", u"Status"},
    {10105, u"Tag", u"Tag"},
    {10106, u"Time", u"Tijd"},
    {10107, u"Units", u"Eenh."},
    {10108, u"Value", u"Waarde"},
    {10110, u"Replay", u"Herhaling"},
    {10112, u"Pos", u"Pos"},
    {10113, u"Nr", u"Nr"},
    {10114, u"Log", u"Log"},
    {10116, u"Grp", u"Grp"},
    {10117, u"Title", u"Titel"},
    {10118, u"Ctrl", u"Bed"},
    {10124, u"m", u"m"},
    {10125, u"Report Type", u"Rapportsoort"},
    {10126, u"Date", u"Datum"},
    {10127, u"Channel", u"Kanaal"},
    {10128, u"Hits", u"Aantal"},
    {10129, u"Ack", u"Bev"},
    {10201, u"Reset KUB", u"Reset KUB"},
    {10202, u"Reset D.man", u"Reset D.man"},
    {10203, u"PATROL TIMER", u"RONDE TIMER"},
    {10204, u"ON", u"AAN"},
    {10205, u"OFF", u"UIT"},
    {10301, u"Carousel Off", u"Carrousel Uit"},
    {10302, u"Carousel On", u"Carrousel Aan"},
    {10303, u"Dimming", u"Dimmen"},
    {10304, u"Day", u"Dag"},
    {10305, u"Dusk", u"Avondschemering"},
    {10306, u"Night", u"Nacht"},
    {10307, u"Dawn", u"Ochtendgloren"},
    {10308, u"Watch Responsibility System", u"Wachtverantwoordelijkheidssysteem"},
    {10309, u"Display Contents Log File", u"Toon Inhoud Logbestand"},
    {10310, u"Display Local Time", u"Toon Lokale Tijd"},
    {10311, u"Display GMT Time", u"Toon GMT Tijd"},
    {10312, u"Exit", u"Afsluiten"},
    {10313, u"Use Alternative Language", u"Gebruik Alternatieve Taal"},
    {10314, u"Dusk Inverted", u"Schemering Omgekeerd"},
    {10315, u"Night Inverted", u"Nacht Omgekeerd"},
    {10401, u"OK", u"OK"},
    {10402, u"Cancel", u"Annuleren"},
    {10403, u"Password", u"Passwoord"},
    {10404, u"Choose Groups", u"Kies Groepen"},
    {10405, u"Choose Mimics", u"Kies Mimics"},
    {10406, u"Allow Ctrl", u"Sta Bediening Toe"},
    {10407, u"Select Log File", u"Kies Logbestand"},
    {10408, u"Configure Buttons", u"Knoppen Instellen"},
    {10409, u"Config", u"Config"},
    {10410, u"Name", u"Naam"},
    {10415, u"Yes", u"Ja"},
    {10416, u"No", u"Nee"},
    {10417, u"Login", u"Aanmelden"},
    {10418, u"User Name", u"Gebruikersnaam"},
    {10419, u"First Available", u"Eerst Beschikbaar"},
    {10420, u"Last Available", u"Laatst Beschikbaar"},
    {10421, u"Set BEGIN Date/Time", u"Zet BEGIN Datum/Tijd"},
    {10422, u"Set END Date/Time", u"Zet EIND Datum/Tijd"},
    {10423, u"Date:", u"Datum:"},
    {10424, u"Time:", u"Tijd:"},
    {10425, u"Level", u"Niveau"},
    {10426, u"None", u"Geen"},
    {10601, u"UT", u"UT"},
    {10602, u"LT", u"LT"},
    {10701, u"Average:", u"Gemiddeld:"},
    {10702, u"Roc", u"Roc"},
    {10703, u"Sensfail", u"Sensfout"},
    {10704, u"Rate!", u"Snelheid!"},
    {10705, u"Inhibit", u"Blokkeer"},
    {10706, u"Skipped", u"Overgeslagen"},
    {10711, u"Average!", u"Gemiddeld!"},
    {10718, u"UnAvailable", u"Onbeschikbaar"},
    {10719, u"Ack", u"Bev"},
    {10720, u"UnA", u"OnB"},
    {10801, u"Grouplog directory couldn't be found on the server", u"Groepslogmap niet gevonden op de server"},
    {10802, u"Error opening file.", u"Fout bij openen bestand."},
    {10803, u"Wrong Password!", u"Fout Wachtwoord!"},
    {10805, u"You are not allowed to controll this Mimic.", u"U mag deze Mimic niet bedienen."},
    {10806, u"This Mimic is free to use.", u"Deze Mimic is vrij voor gebruik."},
    {10808, u"The initial mimicsize is not set,", u"De begingrootte van de mimic is niet gezet,"},
    {10809, u"open the mimic in the editor and set the size accordingly.",
     u"open de mimic in de editor en zet de grootte."},
    {10810, u"Start Demand Log?", u"Start Opvraaglog?"},
    {10811, u"Do you want to remove it from the configuration?", u"Wilt u het uit de configuratie verwijderen?"},
    {10812, u"not found on the server", u"niet gevonden op de server"},
    {10813, u"No more group entries available", u"Geen groepsplaatsen meer beschikbaar"},
    {10814, u"Too many selected items to perform move", u"Te veel items gekozen om te verplaatsen"},
    {10816, u"Do you want to continue?", u"Wilt u doorgaan?"},
    {10817, u"Maximum diskspace is used", u"Maximale schijfruimte is gebruikt"},
    {10818, u"All Logging is stopped and cannot be started", u"Alle logging is gestopt en kan niet starten"},
    {10819, u"is setuped as noncyclic storage", u"is ingesteld als niet-cyclische opslag"},
    {10820, u"Maximum number of files is reached", u"Maximum aantal bestanden is bereikt"},
    {10821, u"No valid selection is given", u"Geen geldige keuze gegeven"},
    {10825, u"No data found at the end time asked", u"Geen gegevens op de gevraagde eindtijd"},
    {10827, u"Current DataLog file is empty", u"Huidig DataLog bestand is leeg"},
    {10829, u"Time not right!\\nLess than first available", u"Tijd niet juist!\\nMinder dan eerst beschikbaar"},
    {10830, u"Time not right!\\nMore than END available", u"Tijd niet juist!\\nMeer dan EIND beschikbaar"},
    {10831, u"Time not right!\\nMore than last available", u"Tijd niet juist!\\nMeer dan laatst beschikbaar"},
    {10832, u"Time not right!\\nLess than BEGIN available", u"Tijd niet juist!\\nMinder dan BEGIN beschikbaar"},
    {10833, u"File", u"Bestand"},
    {10834, u"from group", u"van groep"},
    {10835, u"cannot be opened", u"kan niet geopend worden"},
    {10836, u"DataLog", u"DataLog"},
    {10837, u"Fileheader corrupted at line", u"Bestandskop beschadigd op regel"},
    {10838, u"Group numbers from database and file are different!",
     u"Groepsnummers van database en bestand verschillen!"},
    {10841, u"Mimic file couldn't be found on the server", u"Mimicbestand niet gevonden op de server"},
    {10842, u"Config file couldn't be found on the server", u"Configuratiebestand niet gevonden op de server"},
    {10843, u"(Needed to startup Editor)", u"(Nodig om de Editor te starten)"},
    {10844, u"No Number is given!", u"Geen nummer gegeven!"},
    {10845, u"This Mimic is in use by", u"Deze Mimic is in gebruik door"},
    {10846, u"Incompatible mimic file format", u"Onverenigbaar mimic bestandsformaat"},
    {10847, u"Conversion not implemented yet", u"Conversie nog niet beschikbaar"},
    {10848, u"The required mimic is not available on this client",
     u"De gevraagde mimic is niet beschikbaar op deze client"},
    {10849, u"Something is wrong in the required mimic", u"Er is iets mis in de gevraagde mimic"},
    {10850, u"Not Found Group Number", u"Groepsnummer Niet Gevonden"},
    {10851, u"Something is wrong in a Client table of Config.mdb",
     u"Er is iets mis in een Client tabel van Config.mdb"},
    {10852, u"DataLog file couldn't be found on the server", u"DataLog bestand niet gevonden op de server"},
    {10853, u"Permission level for this password is too low.", u"Toegangslevel voor dit wachtwoord is te laag."},
    {10854, u"File handle of DataLog File is lost", u"Bestandsingang van DataLog bestand is verloren"},
    {10856, u"Clear Alarm Printer Buffer?", u"Alarmprinterbuffer Wissen?"},
    {10857, u"This Mimic is locked.", u"Deze Mimic is vergrendeld."},
    {10858, u"NO Connection with Active Server.", u"GEEN Verbinding met Actieve Server."},
    {10859, u"Connection to server(s) lost.", u"Verbinding met server(s) verbroken."},
    {10860, u"Server_1 Has Error Loading Config.mdb.", u"Server_1 Heeft Fout bij Laden Config.mdb."},
    {10861, u"Server_2 Has Error Loading Config.mdb.", u"Server_2 Heeft Fout bij Laden Config.mdb."},
    {10863, u"Setup is already in use by an user on computer",
     u"Setup is al in gebruik door een gebruiker op computer"},
    {10864, u"Note: Pressing Ignore can cause undesirable effects.",
     u"Let op: Negeren kan ongewenste gevolgen hebben."},
    {10901, u"System Information", u"Systeeminformatie"},
    {10902, u"Server", u"Server"},
    {10903, u"Activity", u"Activiteit"},
    {10904, u"Server_&1", u"Server_&1"},
    {10905, u"Server_&2", u"Server_&2"},
    {10906, u"&Redundant", u"&Redundant"},
    {10907, u"Status", u"Status"},
    {10908, u"Name", u"Naam"},
    {10909, u"Fieldbus", u"Veldbus"},
    {10910, u"Remote Data", u"Externe Gegevens"},
    {10912, u"Not Available", u"Niet Beschikbaar"},
    {10913, u"Boards", u"Kaarten"},
    {10914, u"Peripheral Count", u"Aantal Randapparaten"},
    {10915, u"System Activity Mode", u"Systeemactiviteitsmodus"},
    {10916, u"LED/LOPS", u"LED/LOPS"},
    {10917, u"SERVER_1", u"SERVER_1"},
    {10918, u"SERVER_2", u"SERVER_2"},
    {10919, u"HEALTHY", u"GEZOND"},
    {10920, u"NOT HEALTHY", u"NIET GEZOND"},
    {10921, u"NONE", u"GEEN"},
    {10922, u"NOT AVAILABLE", u"NIET BESCHIKBAAR"},
    {10923, u"ACTIVE", u"ACTIEF"},
    {10924, u"STANDBY", u"STANDBY"},
    {10925, u"&Close", u"&Sluiten"},
    {10926, u"RD's Not Healthy", u"RD's Niet Gezond"},
    {10927, u"Server_&L", u"Server_&L"},
    {10928, u"SERVER_L", u"SERVER_L"},
    {10932, u"Subject", u"Onderwerp"},
    {10933, u"Sender", u"Afzender"},
    {10934, u"Message", u"Bericht"},
    {10935, u"Read", u"Gelezen"},
    {10936, u"Done", u"Klaar"},
    {10937, u"ClientID", u"ClientID"},
    {10938, u"Operator", u"Operator"},
    {10939, u"Level", u"Niveau"},
};

// One caption that LoadTexts keeps ready. The position in kCaptionSlots is also the index into
// _captions: the 53 entries fill indices 0 to 52 of the 54 strings, and the last string stays
// empty. The array in the class has to grow before the table may hold more than 54 entries.
struct CaptionSlot {
    // An ID belongs here once, because GetCaption stops at the first match.
    int32_t id;
    // 0: not cut.
    std::size_t maxLength;
};

// The caption slots in slot order; the one slot left unloaded has no entry.
constexpr CaptionSlot kCaptionSlots[] = {
    {10006, 0},  {10007, 0},  {10008, 0},  {10021, 0},  {10022, 0},  {10023, 0}, {10024, 0},  {10025, 0},  {10101, 3},
    {10102, 0},  {10103, 0},  {10104, 0},  {10105, 0},  {10106, 0},  {10107, 5}, {10108, 0},  {10112, 0},  {10114, 0},
    {10124, 1},  {10125, 11}, {10126, 0},  {10127, 0},  {10128, 0},  {10129, 3}, {10719, 3},  {10720, 3},  {10201, 0},
    {10202, 0},  {10203, 0},  {10204, 0},  {10205, 0},  {10601, 0},  {10602, 0}, {10701, 10}, {10702, 10}, {10703, 10},
    {10704, 10}, {10705, 10}, {10706, 10}, {10711, 10}, {10718, 10}, {10858, 0}, {10859, 0},  {10861, 0},  {10860, 0},
    {10932, 0},  {10933, 0},  {10934, 0},  {10935, 0},  {10936, 0},  {10938, 0}, {10937, 0},  {10939, 0},
};

// Looked up by position alone, from 0 for General to 21 for End of Initialization. The fixed bound
// makes the compiler reject a surplus name, but a missing one would leave a null pointer at the
// end, from which the constructor cannot build a string.
constexpr const char16_t* kAreaNames[CMultiLingText::kAreaNameCount] = {
    u"General",
    u"Hour Counters",
    u"Display Conversion",
    u"Links",
    u"Status Texts",
    u"Jyxunits",
    u"Boards",
    u"Channel Pool",
    u"Conversion Tables",
    u"Channels",
    u"Extension Alarm System",
    u"LOP Panels",
    u"Mimics",
    u"Pick Actions",
    u"Groups",
    u"Printers",
    u"IEC 1131 IO Pool",
    u"JYX Rx Tx Pool",
    u"JYX Menu",
    u"Clustering",
    u"Mimic Variable",
    u"End of Initialization",
};

// Returns a pointer into the static table, which stays valid for the whole run, or null for an ID
// that is not in it.
const BuiltInText* FindBuiltIn(int32_t textId)
{
    const auto end = std::end(kBuiltIn);
    const auto found = std::lower_bound(std::begin(kBuiltIn), end, textId,
                                        [](const BuiltInText& entry, int32_t id) { return entry.id < id; });
    // The search gives the first entry whose ID is not below the one asked for, which need not be
    // the same: 10009 lands on 10021 and is answered with null. The end is tested first, since an
    // ID above 10939 lands there and must not be read.
    return found != end && found->id == textId ? found : nullptr;
}

} // namespace

// Loads everything at once, so the captions can be read straight after construction. The text
// table is held as a plain pointer and has to outlive this object.
CMultiLingText::CMultiLingText(Services services)
    : _services(std::move(services))
{
    for (int i = 0; i < kAreaNameCount; ++i)
        _areaNames[static_cast<std::size_t>(i)] = kAreaNames[i];
    LoadTexts();
}

std::size_t CMultiLingText::BuiltInCount() { return std::size(kBuiltIn); }

// Can be called again: each pass overwrites every slot that has an entry, so no caption of an
// earlier language remains. An ID for which no text is found leaves its slot empty.
int32_t CMultiLingText::LoadTexts()
{
    // The table is put in order first, because the loop below reads through GetText and should
    // find the refilled entries.
    const int32_t usable = EnsureBuiltInTexts();
    for (std::size_t i = 0; i < std::size(kCaptionSlots); ++i) {
        std::u16string text = GetText(kCaptionSlots[i].id);
        // A length of 0 means no cut, so it is excluded before the comparison. Lengths count
        // UTF-16 units: slot 10125 takes 11, so "Report Type" fits exactly, while "Rapportsoort"
        // with its 12 becomes "Rapportsoor".
        if (kCaptionSlots[i].maxLength != 0 && text.size() > kCaptionSlots[i].maxLength)
            text.resize(kCaptionSlots[i].maxLength);
        _captions[i] = std::move(text);
    }
    // Stored as well as returned, since the constructor's own load has no other way to pass its
    // result on.
    _lastLoadResult = usable;
    return usable;
}

// Applies the static lookup to this object's table and language. The language is asked for at
// every call, so a switch shows in the next text; without a language function it counts as 0,
// which selects English among the built-in texts.
std::u16string CMultiLingText::GetText(int32_t textId) const
{
    return GetText(_services.texts, _services.useAltLanguage ? _services.useAltLanguage() : 0, textId);
}

// Static, so a caller without an instance gets the same order of lookup. The language number
// chooses only between the built-in texts; the text table is asked without it.
std::u16string CMultiLingText::GetText(const TextTable* texts, int32_t useAltLanguage, int32_t textId)
{
    if (texts != nullptr) {
        // An empty answer counts as no text, so an entry that exists but is blank also falls
        // through to the built-in one.
        std::u16string text = texts->GetTextItem(textId, true);
        if (!text.empty())
            return text;
    }
    const BuiltInText* builtIn = FindBuiltIn(textId);
    if (builtIn == nullptr)
        return {};
    // Every value other than 0 selects Dutch: ID 10415 gives "Ja" for 1 and "Yes" for 0.
    if (useAltLanguage != 0 && builtIn->dutch[0] != u'\0')
        return builtIn->dutch;
    return builtIn->english;
}

// Answers from the compiled table and does not consult the text table. For an unknown ID both
// output strings keep what they held, so the result has to be checked before they are used.
bool CMultiLingText::GetBuiltInText(int32_t textId, std::u16string& english, std::u16string& dutch)
{
    const BuiltInText* builtIn = FindBuiltIn(textId);
    if (builtIn == nullptr)
        return false;
    english = builtIn->english;
    dutch = builtIn->dutch;
    return true;
}

// Judges the text table by a sample from its start and replaces all of it when the sample fails.
// The answer 0 stands for a refill and also for a missing table, where there is nothing to fill.
int32_t CMultiLingText::EnsureBuiltInTexts()
{
    TextTable* texts = _services.texts;
    if (texts == nullptr)
        return 0;
    // At most the first 11 entries are looked at, and a table of 4 entries has just those 4
    // checked. A blank entry further on does not count against the table; GetText covers it with
    // the built-in text.
    const std::size_t checked = std::min<std::size_t>(texts->Count(), kCheckedEntryCount);
    // An empty table would pass the loop without a single check, so it is ruled out here.
    bool usable = texts->Count() > 0;
    // The first blank entry ends the loop and marks the whole table as unusable.
    for (std::size_t i = 0; usable && i < checked; ++i)
        usable = !texts->TextAt(i).empty();
    if (usable)
        return 1;
    // Cleared first, so that no entry of the rejected table stays beside the built-in ones.
    texts->ClearTextTables();
    for (const BuiltInText& entry : kBuiltIn) {
        // Keeps the refill to IDs 10001 to 10999. The present IDs run from 10006 to 10939, so none
        // is dropped; a new entry outside the range would still be found by GetText but would not
        // reach the text table.
        if (entry.id >= 10001 && entry.id <= 10999)
            texts->AddTextItem(entry.id, entry.english, entry.dutch);
    }
    return 0;
}

// The slots are not sorted by ID, for example 10201 follows 10720, so they are searched one by
// one. An ID that has a built-in text but no slot, such as 10110, gives an empty string here;
// GetText is the way to such a text.
std::u16string CMultiLingText::GetCaption(int32_t textId) const
{
    for (std::size_t i = 0; i < std::size(kCaptionSlots); ++i) {
        if (kCaptionSlots[i].id == textId)
            return _captions[i];
    }
    return {};
}

// The reference points into this object and is valid as long as it lives. An index outside 0 to 21
// throws std::out_of_range, a negative one included, since the conversion turns it into a very
// large number.
const std::u16string& CMultiLingText::GetAreaName(int index) const
{
    return _areaNames.at(static_cast<std::size_t>(index));
}
