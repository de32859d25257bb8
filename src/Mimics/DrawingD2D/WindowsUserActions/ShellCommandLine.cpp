/*
 * Turns the text of a Windows-style command into parts for starting a program: expanded variables,
 * a path with forward slashes and a list of arguments. The three functions are independent, keep
 * no state and return new strings. Malformed input raises no error: unmatched signs are kept or
 * read to the end of the text.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/ShellCommandLine.h"

#include "platform/Utf.h"

#include <cstdlib>

namespace Drawing::Windows::ShellCommandLine {

std::u16string ExpandEnvironment(std::u16string_view text)
{
    std::u16string expanded;
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t open = text.find(u'%', position);
        if (open == std::u16string_view::npos)
            break;
        const std::size_t close = text.find(u'%', open + 1);
        if (close == std::u16string_view::npos)
            break;
        expanded.append(text.substr(position, open - position));
        const std::u16string_view name = text.substr(open + 1, close - open - 1);
        // An empty name, as in %%, is not looked up and counts as not set.
        const char* value = name.empty() ? nullptr : std::getenv(platform::ToUtf8(std::u16string(name)).c_str());
        if (value != nullptr) {
            expanded += platform::ToUtf16(value);
            position = close + 1;
        } else {
            // The closing % may open the next name.
            expanded.append(text.substr(open, close - open));
            // With b not set and HOME as /h, a%b%HOME% first yields a%b, then starts again at the
            // second % and finds HOME, giving a%b/h.
            position = close;
        }
    }
    expanded.append(text.substr(position));
    return expanded;
}

std::u16string NativePath(std::u16string_view path)
{
    std::u16string native(path);
    for (char16_t& c : native) {
        if (c == u'\\')
            c = u'/';
    }
    return native;
}

std::vector<std::u16string> SplitArguments(std::u16string_view parameters)
{
    std::vector<std::u16string> arguments;
    std::u16string current;
    // Kept apart from current, so that an empty quoted argument counts: a "" b gives three
    // arguments, the second one empty.
    bool inArgument = false;
    bool quoted = false;
    std::size_t i = 0;
    while (i < parameters.size()) {
        const char16_t c = parameters[i];
        if (!quoted && (c == u' ' || c == u'\t')) {
            if (inArgument) {
                arguments.push_back(std::move(current));
                // A moved-from string has no specified content, so it is cleared before reuse.
                current.clear();
                inArgument = false;
            }
            ++i;
            continue;
        }
        inArgument = true;
        if (c == u'\\') {
            std::size_t backslashes = 0;
            while (i < parameters.size() && parameters[i] == u'\\') {
                ++backslashes;
                ++i;
            }
            if (i < parameters.size() && parameters[i] == u'"') {
                // Three backslashes and a quote give one backslash and a literal quote. Two give
                // one backslash and leave the quote for the next turn, which opens or closes a
                // group.
                current.append(backslashes / 2, u'\\');
                if (backslashes % 2 == 1) {
                    current += u'"';
                    ++i;
                }
            } else {
                current.append(backslashes, u'\\');
            }
            continue;
        }
        if (c == u'"') {
            // Inside quotes a pair stands for one quote, so "a""b" becomes a"b and the group stays
            // open.
            if (quoted && i + 1 < parameters.size() && parameters[i + 1] == u'"') {
                current += u'"';
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    // Ends the last argument, which no blank follows; an unclosed quote has taken in the rest of
    // the text, blanks included.
    if (inArgument)
        arguments.push_back(std::move(current));
    return arguments;
}

} // namespace Drawing::Windows::ShellCommandLine
