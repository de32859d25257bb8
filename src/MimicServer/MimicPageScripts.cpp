/*
 * Turns the layer names and element scripts of older pages into numbers, texts and channel names,
 * and brings page images into a local folder. The script parsers begin alike, by cutting off the
 * first statement, then take what follows up to its terminator and strip the two-character label.
 * A script that lacks the expected parts ends in an empty or default result.
 */
#include "MimicServer/MimicPageScripts.h"

#include "MimicServer/CMimic.h"
#include "MimicServer/MimicDataSource.h"

#include <array>
#include <cstring>
#include <system_error>

namespace {

// What follows the first statement and the two characters after it (";\n").
std::u16string_view AfterFirstStatement(std::u16string_view script)
{
    const auto end = script.find(u';');
    // substr throws when it starts past the end, so a script that stops right after its first ';'
    // gives an empty view here.
    if (end == std::u16string_view::npos || end + 2 > script.size())
        return {};
    return script.substr(end + 2);
}

// Up to the terminator; empty when there is none.
std::u16string_view UpTo(std::u16string_view text, std::u16string_view terminator)
{
    const auto end = text.find(terminator);
    return end == std::u16string_view::npos ? std::u16string_view() : text.substr(0, end);
}

std::u16string WithoutAssignMarks(std::u16string_view text)
{
    std::u16string out(text);
    // Marks inside the text go as well as the leading one: "A=XA=Y" becomes "XY".
    for (auto at = out.find(u"A="); at != std::u16string::npos; at = out.find(u"A=", at))
        out.erase(at, 2);
    return out;
}

std::u16string_view DropTwo(std::u16string_view text)
{
    return text.size() > 2 ? text.substr(2) : std::u16string_view();
}

int32_t LeadingInt(const char* text)
{
    std::u16string wide = FromLooxText(text);
    return ReadNextInt(wide);
}

} // namespace

int32_t ParseMimicVersion(const char* layer2)
{
    if (layer2 == nullptr || std::strstr(layer2, "Ver") == nullptr)
        return -1;
    // "Ver" may stand anywhere in the name, but the number is read from the fourth character on,
    // as in "Ver12", which gives 12.
    return std::strlen(layer2) > 3 ? LeadingInt(layer2 + 3) : 0;
}

int32_t ParseAnimationInterval(const char* layer4, int32_t current)
{
    if (layer4 == nullptr)
        return current;
    const int32_t interval = LeadingInt(layer4);
    return interval >= 5 ? interval : current;
}

bool IsBareObjectCode(std::u16string_view name)
{
    static constexpr std::array<std::u16string_view, 13> kCodes{u"AA", u"BG", u"CC", u"DA", u"DS", u"HS", u"KN",
                                                                u"MV", u"PB", u"PV", u"SB", u"TD", u"VS"};
    if (name.size() < 2)
        return false;
    // The first two characters decide, so a longer name that starts with a code is accepted too.
    for (const auto code : kCodes)
        if (name.substr(0, 2) == code)
            return true;
    return false;
}

int32_t ParseCabinScript(std::u16string_view script)
{
    std::u16string number = WithoutAssignMarks(UpTo(AfterFirstStatement(script), u";"));
    return ReadNextInt(number);
}

bool ParseAltTextScript(std::u16string_view script, std::u16string& a, std::u16string& b)
{
    a.clear();
    b.clear();
    const std::u16string_view rest = AfterFirstStatement(script);
    // For "A=Up;\nB=Down;\n" the marker is at 4: a is the two characters from 2, and b starts at 8
    // and loses its last two characters. With this marker b runs to the end of the script, so it
    // may itself hold ";\n".
    const auto marker = rest.find(u";\nB=");
    if (marker != std::u16string_view::npos) {
        if (marker > 2)
            a = rest.substr(2, marker - 2);
        const std::u16string_view tail = rest.substr(marker + 4);
        if (tail.size() > 2)
            b = tail.substr(0, tail.size() - 2);
    } else {
        const auto end = rest.find(u";\n");
        if (end != std::u16string_view::npos) {
            // Without a "B=" label the two statements are told apart by ";\n" alone, and the first
            // two characters of each are dropped whatever they are.
            a = DropTwo(rest.substr(0, end));
            const std::u16string_view next = end + 2 <= rest.size() ? rest.substr(end + 2) : std::u16string_view();
            b = DropTwo(UpTo(next, u";\n"));
        }
    }
    return !a.empty() && !b.empty();
}

std::u16string ParsePixmapScript(std::u16string_view script)
{
    return WithoutAssignMarks(UpTo(AfterFirstStatement(script), u";"));
}

std::optional<std::filesystem::path> LocalImagePath(const std::filesystem::path& imagesFolder,
                                                    std::u16string_view imageName)
{
    // Both separators count, so "C:\pics\a.gif" becomes "a.gif" in the images folder; a name that
    // ends in a separator leaves nothing and gives no path.
    const auto cut = imageName.find_last_of(u"/\\");
    const std::u16string_view file = cut == std::u16string_view::npos ? imageName : imageName.substr(cut + 1);
    if (file.empty() || file == u"." || file == u"..")
        return std::nullopt;
    return imagesFolder / std::filesystem::path(ToLooxText(file));
}

bool CopyNewerImage(const std::filesystem::path& remote, const std::filesystem::path& local)
{
    const int64_t remoteTime = CMimic::GetFileTime(remote);
    // A remote time of 0 copies nothing, and equal times count as up to date.
    if (remoteTime == 0 || remoteTime <= CMimic::GetFileTime(local))
        return false;
    std::error_code error;
    std::filesystem::path temporary = local;
    temporary += ".part";
    // The copy goes to a neighbouring ".part" file first, so a copy that breaks off leaves the
    // local image as it was.
    std::filesystem::copy_file(remote, temporary, std::filesystem::copy_options::overwrite_existing, error);
    if (!error)
        std::filesystem::rename(temporary, local, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}
