/*
 * Builds an LxGraph from a page's XML in one forward pass, creating primitives and elements as
 * their tags are met. LxPageReader::read loads the bounded file and drives a PageParser, whose
 * methods follow the nesting of the format: page, layer or primitive, then dynamic or element,
 * then state or script. Those that read a tag take the attributes first, then the end of the start
 * tag, then the children, and the shared XmlReader stays in step only in that order. Unknown items
 * are reported and passed over, while a passed limit or malformed XML throws and ends the reading.
 */
#include "Loox/LxPageReader.h"

#include "Loox/LxDynamic.h"
#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"

#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "Mimics/DrawingLib/Xml/LineNumberError.h"
#include "Mimics/DrawingLib/Xml/XmlReader.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace {

using Drawing::TextRange;
using Drawing::XmlAttribute;
using Drawing::XmlReader;

// A bound of the format passed: reading stops there.
class LimitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string Utf8(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

// Succeeds only if the whole text is used up, so "12px" fails, as does an empty text. value is
// written on success alone, so a caller's default survives a failure.
bool ParseNumber(std::string_view text, double& value)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // from_chars takes no leading plus sign, so "+5" has to lose it here.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // from_chars reads "inf" and "nan" as numbers, so they need the finite test; a number too
    // large for a double comes back as an error.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

// The text is split at the first comma, so "1,2,3" fails on "2,3". x may already be written when y
// turns out bad, so callers use the pair only when this returns true.
bool ParsePair(std::string_view text, double& x, double& y)
{
    const std::size_t comma = text.find(',');
    return comma != std::string_view::npos && ParseNumber(text.substr(0, comma), x)
        && ParseNumber(text.substr(comma + 1), y);
}

// Non-blank lines, trimmed, each ended by a line end.
std::string NormaliseScript(const std::string& text)
{
    // Example: "  a = 1 \r\n\r\n b" becomes "a = 1\nb\n".
    std::string result;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + start, end - start);
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string_view::npos) {
            line.remove_prefix(first);
            // The line holds at least one character that is not blank, so find_last_not_of cannot
            // return npos. For "a = 1 \r" that character is at 4 and the size is 7, so 7 - 4 - 1 =
            // 2 characters go.
            line.remove_suffix(line.size() - line.find_last_not_of(" \t\r") - 1);
            result.append(line);
            result += '\n';
        }
        // When the last line has no line end, end is the size of the text, so start passes it and
        // the loop stops.
        start = end + 1;
    }
    return result;
}

// A negative result means that the name is no element. ReadPrimitive tests for >= 0, so the
// constants in the table must not be negative.
int ElementClass(std::u16string_view name)
{
    static constexpr std::pair<std::u16string_view, int> kKinds[] = {
        {u"rect", LxElement::kRect},       {u"text", LxElement::kText}, {u"paragraph", LxElement::kParagraph},
        {u"polygon", LxElement::kPolygon}, {u"line", LxElement::kLine}, {u"arc", LxElement::kArc},
        {u"pixmap", LxElement::kPixmap},
    };
    for (const auto& [kind, graphicClass] : kKinds) {
        if (kind == name)
            return graphicClass;
    }
    return -1;
}

// Holds references to the graph, the reader and the message list of one read call, so it must not
// outlive them. An instance serves one page, as its counters are never reset.
class PageParser {
public:
    static constexpr std::size_t kMaxSkipMessages = 1000;

    PageParser(LxGraph& graph, XmlReader& reader, std::filesystem::path folder, std::vector<std::string>& messages)
        : _graph(graph)
        , _reader(reader)
        , _folder(std::move(folder))
        , _messages(messages)
    {}

    bool skipped() const { return _skipped; }

    // The page's attributes are applied to the graph before the children are read, because
    // ReadState takes its default colours from the graph. A page without a format attribute is
    // accepted; one with a value other than "1" is refused.
    void ReadPage()
    {
        const TextRange root = _reader.ReadStartTag(u"LooxPage");
        if (root.IsEmpty())
            throw LimitError("the root element is not LooxPage");
        std::vector<XmlAttribute> attributes;
        _reader.ReadAttributes(&attributes);
        for (const XmlAttribute& attribute : attributes) {
            const std::u16string_view name = attribute.name.View();
            const std::string value = Utf8(attribute.value.View());
            uint32_t color = 0;
            if (name == u"format") {
                if (value != "1")
                    throw LimitError("unknown format " + value);
            } else if (name == u"background" && LxParseColor(value, color)) {
                _graph.canvasBackground(color);
            } else if (name == u"foreground" && LxParseColor(value, color)) {
                _graph.defaultForeground(color);
            } else {
                // A background or foreground that does not parse as a colour also ends up here, so
                // it is reported like an unknown attribute and not set on the graph.
                Skip("attribute " + Utf8(name) + " of LooxPage");
            }
        }
        // True means an element that closes itself, which has neither children nor an end tag to
        // read.
        if (_reader.ReadEndOfStartTag())
            return;
        ForEachChild(root, [&](TextRange child) {
            if (child.View() == u"layer")
                ReadLayer();
            else if (child.View() == u"primitive")
                ReadPrimitive(child);
            else
                SkipChild(child, "LooxPage");
        });
    }

private:
    // Adds at most 1001 messages: the first 1000 skips are named, the next one says that more
    // follow, and later ones are only counted. _skipped is set even without a message, since it
    // decides the -1 of read.
    void Skip(const std::string& what)
    {
        _skipped = true;
        // A page of nothing but bad items says so a bounded number of times.
        if (_skips < kMaxSkipMessages)
            _messages.push_back("line " + std::to_string(_reader.GetLine()) + ": unknown " + what + " skipped");
        else if (_skips == kMaxSkipMessages)
            _messages.push_back("line " + std::to_string(_reader.GetLine()) + ": further unknown items skipped");
        ++_skips;
    }

    // The message is written before the body is passed over, so that it carries the line of the
    // child's start and not of its end.
    void SkipChild(TextRange child, const char* parent)
    {
        Skip("element " + Utf8(child.View()) + " in " + parent);
        _reader.SkipElementBody(child);
    }

    // body gets the child's name with its attributes still unread, and must consume the child
    // through its end; otherwise the next ReadEndTag would meet what is left of it. Text between
    // children is reported and does not stop the reading.
    template <class Body>
    void ForEachChild(TextRange parent, Body body)
    {
        while (!_reader.ReadEndTag(parent)) {
            if (_reader.SkipText()) {
                Skip("text in " + Utf8(parent.View()));
                continue;
            }
            const TextRange child = _reader.ReadStartTag();
            // What stands here is neither an end tag, nor text, nor a start tag, so the page is
            // malformed and reading cannot go on.
            if (child.IsEmpty())
                _reader.ThrowLineError();
            body(child);
        }
    }

    // A bad number gives 0 and a message, and callers pass that 0 on like a number that was read.
    double Number(const XmlAttribute& attribute)
    {
        double value = 0;
        if (!ParseNumber(Utf8(attribute.value.View()), value))
            Skip("number " + Utf8(attribute.value.View()) + " in " + Utf8(attribute.name.View()));
        return value;
    }

    // A whole number within int, else the attribute is skipped as a bad
    // number and the element keeps what it had.
    bool Whole(const XmlAttribute& attribute, int& whole)
    {
        double value = 0;
        if (ParseNumber(Utf8(attribute.value.View()), value) && LxWholeNumber(value, whole))
            return true;
        Skip("number " + Utf8(attribute.value.View()) + " in " + Utf8(attribute.name.View()));
        return false;
    }

    // The fallback is what the caller has now: the element's present colour, or for a state the
    // page's default.
    uint32_t Color(const XmlAttribute& attribute, uint32_t fallback)
    {
        uint32_t color = fallback;
        if (!LxParseColor(Utf8(attribute.value.View()), color))
            Skip("colour " + Utf8(attribute.value.View()));
        return color;
    }

    void ReadLayer()
    {
        std::vector<XmlAttribute> attributes;
        _reader.ReadAttributes(&attributes);
        // -1 stands for an index that was not given, which the range test below refuses just as it
        // refuses 2.5 or kLayerCount itself.
        double index = -1;
        std::string name;
        bool named = false;
        for (const XmlAttribute& attribute : attributes) {
            if (attribute.name.View() == u"index") {
                index = Number(attribute);
            } else if (attribute.name.View() == u"name") {
                name = Utf8(attribute.value.View());
                named = true;
            } else {
                Skip("attribute " + Utf8(attribute.name.View()) + " of layer");
            }
        }
        // The cast to int must come after this test, since converting a double outside the range
        // of int is undefined. A valid index without a name changes nothing and gives no message.
        if (index < 0 || index >= LxGraph::kLayerCount || index != std::trunc(index))
            Skip("layer index");
        else if (named)
            _graph.setLayerName(static_cast<int>(index), name.c_str());
        // This method is not handed the range of its start tag, so the name for the end tag comes
        // from a constant.
        static constexpr std::u16string_view kLayer = u"layer";
        if (!_reader.ReadEndOfStartTag())
            ForEachChild(TextRange{kLayer.data(), kLayer.data() + kLayer.size()},
                         [&](TextRange child) { SkipChild(child, "layer"); });
    }

    void ReadPrimitive(TextRange tag)
    {
        if (static_cast<std::size_t>(_graph.primitiveCount()) >= LxGraph::kMaxPrimitives)
            throw LimitError("more than " + std::to_string(LxGraph::kMaxPrimitives) + " primitives");
        // The constructor attaches the primitive to the graph, so it is part of the page while its
        // attributes are still being read and stays there if a later error ends the reading.
        auto* primitive = new LxPrimitive(&_graph);
        std::vector<XmlAttribute> attributes;
        _reader.ReadAttributes(&attributes);
        for (const XmlAttribute& attribute : attributes) {
            const std::u16string_view name = attribute.name.View();
            if (name == u"x")
                primitive->x(Number(attribute));
            else if (name == u"y")
                primitive->y(Number(attribute));
            else if (name == u"name")
                primitive->groupName(Utf8(attribute.value.View()).c_str());
            else
                Skip("attribute " + Utf8(name) + " of primitive");
        }
        if (_reader.ReadEndOfStartTag())
            return;
        ForEachChild(tag, [&](TextRange child) {
            const int graphicClass = ElementClass(child.View());
            if (child.View() == u"dynamic")
                ReadDynamic(*primitive, child);
            else if (graphicClass >= 0)
                ReadElement(*primitive, graphicClass, child);
            else
                SkipChild(child, "primitive");
        });
    }

    void ReadDynamic(LxPrimitive& primitive, TextRange tag)
    {
        std::vector<XmlAttribute> attributes;
        _reader.ReadAttributes(&attributes);
        // The attributes are walked twice, because kind decides which class is made and may stand
        // after attributes that need that class.
        std::string kind = "plain";
        for (const XmlAttribute& attribute : attributes) {
            if (attribute.name.View() == u"kind")
                kind = Utf8(attribute.value.View());
        }
        std::unique_ptr<LxValueDynamic> dynamic;
        // Both point to the object that dynamic owns and stay valid when the unique_ptr is moved.
        // They are null for a plain dynamic, and a colorState sets states alone, so "min" on a
        // colorState is reported as unknown.
        LxColorState* states = nullptr;
        LxColorDynamic* colors = nullptr;
        if (kind == "colorState") {
            auto made = std::make_unique<LxColorState>(&primitive);
            states = made.get();
            dynamic = std::move(made);
        } else if (kind == "color") {
            auto made = std::make_unique<LxColorDynamic>(&primitive);
            states = colors = made.get();
            dynamic = std::move(made);
        } else {
            if (kind != "plain")
                Skip("dynamic kind " + kind + ", read as plain");
            dynamic = std::make_unique<LxValueDynamic>(&primitive);
        }
        for (const XmlAttribute& attribute : attributes) {
            const std::u16string_view name = attribute.name.View();
            const std::string value = Utf8(attribute.value.View());
            if (name == u"kind")
                continue;
            if (name == u"dataSource")
                dynamic->dataSource(value.c_str());
            else if (name == u"textFormat" && colors != nullptr)
                colors->textFormat(value.c_str());
            else if (name == u"min" && colors != nullptr)
                colors->userMinimum(Number(attribute));
            else if (name == u"max" && colors != nullptr)
                colors->userMaximum(Number(attribute));
            else if (name == u"targets" && states != nullptr)
                states->targets(value.c_str());
            else if (name == u"textTarget" && states != nullptr)
                states->textTarget(value.c_str());
            else if (name == u"textValue" && states != nullptr)
                states->textValue(value.c_str());
            else
                Skip("attribute " + Utf8(name) + " of dynamic");
        }
        if (!_reader.ReadEndOfStartTag()) {
            ForEachChild(tag, [&](TextRange child) {
                if (child.View() == u"state" && states != nullptr)
                    ReadState(*states, child);
                else
                    SkipChild(child, "dynamic");
            });
        }
        // Tested only after the children are read, so that the reader is past the whole second
        // dynamic before it is dropped. The first one stays, which setDynamic would otherwise
        // replace.
        if (primitive.dynamic() != nullptr) {
            Skip("second dynamic of a primitive");
            return;
        }
        primitive.setDynamic(std::move(dynamic));
    }

    // A state without a value attribute gets the value 0, and one without colours takes the
    // page's.
    void ReadState(LxColorState& states, TextRange tag)
    {
        std::vector<XmlAttribute> attributes;
        _reader.ReadAttributes(&attributes);
        double value = 0;
        uint32_t foreground = _graph.defaultForeground();
        uint32_t background = _graph.canvasBackground();
        std::string text;
        int blink = 0;
        for (const XmlAttribute& attribute : attributes) {
            const std::u16string_view name = attribute.name.View();
            int whole = 0;
            // Number reads the same text again to get the double. The order of the two branches
            // matters: the second is reached only when Whole has failed, and Whole has then
            // already written its message.
            if (name == u"value" && Whole(attribute, whole))
                value = Number(attribute);
            else if (name == u"value")
                return SkipState(tag);
            else if (name == u"fg")
                foreground = Color(attribute, foreground);
            else if (name == u"bg")
                background = Color(attribute, background);
            else if (name == u"text")
                text = Utf8(attribute.value.View());
            else if (name == u"blink")
                blink = Number(attribute) != 0 ? 1 : 0;
            else
                Skip("attribute " + Utf8(name) + " of state");
        }
        if (states.numStates() >= static_cast<int>(LxGraph::kMaxStates))
            throw LimitError("more than " + std::to_string(LxGraph::kMaxStates) + " states in a dynamic");
        states.addState(value, foreground, background, text.c_str(), blink);
        if (!_reader.ReadEndOfStartTag())
            ForEachChild(tag, [&](TextRange child) { SkipChild(child, "state"); });
    }

    // A state whose value is out of range is left out.
    void SkipState(TextRange tag)
    {
        // ReadState has consumed all attributes by now, so the reader stands at the end of the
        // start tag and only the children remain to be passed over.
        if (!_reader.ReadEndOfStartTag())
            ForEachChild(tag, [&](TextRange child) { SkipChild(child, "state"); });
    }

    // Spaces part the pairs, so a pair cannot hold one: "1,2 3,4" gives two points, while "1, 2"
    // falls into "1," and "2", which are both skipped with a message.
    void ReadPoints(LxElement& element, std::string_view text)
    {
        std::vector<std::pair<double, double>> points;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find(' ', start);
            if (end == std::string_view::npos)
                end = text.size();
            // Two spaces in a row leave an empty piece, which is passed over without a message.
            if (end > start) {
                if (points.size() >= LxGraph::kMaxPoints)
                    throw LimitError("more than " + std::to_string(LxGraph::kMaxPoints) + " points");
                double x = 0;
                double y = 0;
                if (ParsePair(text.substr(start, end - start), x, y))
                    points.emplace_back(x, y);
                else
                    Skip("point " + std::string(text.substr(start, end - start)));
            }
            start = end + 1;
        }
        // When no pair could be read the list is empty, and ReadElement then places the element by
        // x, y, w and h.
        element.setPoints(std::move(points));
    }

    void ReadElement(LxPrimitive& primitive, int graphicClass, TextRange tag)
    {
        if (static_cast<std::size_t>(primitive.elementCount()) >= LxGraph::kMaxElementsPerPrimitive)
            throw LimitError("more than " + std::to_string(LxGraph::kMaxElementsPerPrimitive)
                             + " elements in a primitive");
        // _elements counts over the whole page, while elementCount above is for one primitive.
        // Both are tested before the element is added.
        if (_elements >= LxGraph::kMaxElements)
            throw LimitError("more than " + std::to_string(LxGraph::kMaxElements) + " elements");
        ++_elements;
        LxElement& element = *primitive.addElement(graphicClass);
        if (graphicClass == LxElement::kPixmap)
            element.set("FRAME", 0.0);
        std::vector<XmlAttribute> attributes;
        _reader.ReadAttributes(&attributes);
        double x = 0;
        double y = 0;
        // -1 stands for a size that was not given. Place and size are held back until the loop has
        // ended, because points may come after them and change how they are used.
        double width = -1;
        double height = -1;
        for (const XmlAttribute& attribute : attributes) {
            const std::u16string_view name = attribute.name.View();
            const std::string value = Utf8(attribute.value.View());
            int whole = 0;
            if (name == u"name") {
                element.name(value.c_str());
            } else if (name == u"x") {
                x = Number(attribute);
            } else if (name == u"y") {
                y = Number(attribute);
            } else if (name == u"w") {
                width = Number(attribute);
            } else if (name == u"h") {
                height = Number(attribute);
            } else if (name == u"fg") {
                element.foreground(Color(attribute, element.foreground()));
            } else if (name == u"bg") {
                element.background(Color(attribute, element.background()));
            } else if (name == u"fill") {
                if (Whole(attribute, whole))
                    element.fillStyle(whole);
            } else if (name == u"line") {
                if (Whole(attribute, whole))
                    element.lineStyle(whole);
            } else if (name == u"lineWidth") {
                if (Whole(attribute, whole))
                    element.lineWidth(whole);
            } else if (name == u"shadow") {
                if (Whole(attribute, whole))
                    element.shadowThickness(whole);
            } else if (name == u"shadowInverted") {
                element.shadowInverted(Number(attribute) != 0);
            } else if (name == u"show") {
                element.show(Number(attribute) != 0);
            } else if (name == u"blink") {
                element.blink(Number(attribute) != 0);
            } else if (name == u"rot") {
                element.rotation(Number(attribute));
            } else if (name == u"pivot") {
                double px = 0;
                double py = 0;
                if (ParsePair(value, px, py))
                    element.pivot(px, py);
                else
                    Skip("pivot " + value);
            } else if (name == u"string") {
                element.string(value.c_str());
            } else if (name == u"font") {
                element.fontName(value.c_str());
            } else if (name == u"maxWidth") {
                element.maxWidth(Number(attribute));
            } else if (name == u"wrap") {
                element.wrapWords(Number(attribute) != 0);
            } else if (name == u"points") {
                ReadPoints(element, value);
            } else if (name == u"arrow") {
                if (Whole(attribute, whole))
                    element.lineArrow(whole);
            } else if (name == u"angle1") {
                if (Whole(attribute, whole))
                    element.angle1(whole);
            } else if (name == u"angle2") {
                if (Whole(attribute, whole))
                    element.angle2(whole);
            } else if (name == u"image") {
                ReadImage(element, value);
            } else {
                Skip("attribute " + Utf8(name) + " of " + Utf8(tag.View()));
            }
        }
        // A negative size counts as not given. A rect without w gets the width 0, whereas for a
        // text without w rwidth is not called at all.
        if (element.points().empty()) {
            element.rx(x);
            element.ry(y);
            if (width >= 0 || element.graphicClass() != LxElement::kText)
                element.rwidth(width >= 0 ? width : 0);
            if (height >= 0 || element.graphicClass() != LxElement::kText)
                element.rheight(height >= 0 ? height : 0);
        } else {
            // Points place a line or polygon; x and y move them.
            element.moveBy(x, y);
        }
        if (_reader.ReadEndOfStartTag())
            return;
        ForEachChildOrText(tag, element);
    }

    // Does for an element what ForEachChild does elsewhere, with script as the one child that has
    // a meaning.
    void ForEachChildOrText(TextRange tag, LxElement& element)
    {
        while (!_reader.ReadEndTag(tag)) {
            if (_reader.SkipText()) {
                Skip("text in " + Utf8(tag.View()));
                continue;
            }
            const TextRange child = _reader.ReadStartTag();
            if (child.IsEmpty())
                _reader.ThrowLineError();
            if (child.View() == u"script")
                ReadScript(element, child);
            else
                SkipChild(child, "element");
        }
    }

    // A script that closes itself leaves the element's script untouched, while one with an end tag
    // sets it even when its text is empty. Attributes are read to move the reader on and are
    // dropped without a message.
    void ReadScript(LxElement& element, TextRange tag)
    {
        _reader.ReadAttributes(nullptr);
        if (_reader.ReadEndOfStartTag())
            return;
        Drawing::StringBuffer text;
        while (!_reader.ReadEndTag(tag)) {
            if (_reader.ReadTextInto(text)) {
                // Counts UTF-16 units while the text is being gathered, so that a huge script
                // stops early. Each unit gives at least one byte of UTF-8, so nothing is refused
                // here that the byte test after the loop would let pass.
                if (text.View().size() > LxGraph::kMaxScriptBytes)
                    throw LimitError("a script longer than " + std::to_string(LxGraph::kMaxScriptBytes) + " bytes");
                continue;
            }
            const TextRange child = _reader.ReadStartTag();
            if (child.IsEmpty())
                _reader.ThrowLineError();
            SkipChild(child, "script");
        }
        const std::string utf8 = Utf8(text.View());
        // The exact test, in bytes: a character outside ASCII can be one unit above but two or
        // three bytes here.
        if (utf8.size() > LxGraph::kMaxScriptBytes)
            throw LimitError("a script longer than " + std::to_string(LxGraph::kMaxScriptBytes) + " bytes");
        element.scriptText(NormaliseScript(utf8).c_str());
    }

    // Relative to the page's folder; a name that is absolute or climbs out
    // with ".." becomes its base name in the page's Images folder, so that
    // nothing outside the page's folder is read or written for it.
    void ReadImage(LxElement& element, std::string name)
    {
        // name is changed below, and imageName gets the text as the page wrote it, backslashes
        // included, unless the path is redirected.
        const std::string written = name;
        for (char& c : name) {
            if (c == '\\')
                c = '/';
        }
        std::filesystem::path path(name);
        // The colon is looked for separately because outside Windows std::filesystem takes "C:"
        // for an ordinary name and sees no root in it.
        bool climbs = path.has_root_path() || name.find(':') != std::string::npos;
        for (const std::filesystem::path& part : path)
            climbs = climbs || part == "..";
        if (climbs) {
            // Example: "..\pics\a.png" has become "../pics/a.png", so base is "a.png" and the path
            // turns into "Images/a.png". "C:a.png" gives the same base, as the colon also ends the
            // search.
            const std::size_t slash = name.find_last_of("/:");
            const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
            // Such a base names no file: "/" leaves an empty one and "a/.." leaves "..".
            if (base.empty() || base == "." || base == "..") {
                // Kept as written for the callers, with no file to read.
                Skip("image " + name);
                element.imageName(written.c_str());
                element.imagePath(std::string());
                return;
            }
            Skip("image path " + name + ", read as Images/" + base);
            path = std::filesystem::path("Images") / base;
        }
        // imageName stays relative to the page, while imagePath is joined to the page's folder.
        // The temporary string from generic_string lives until the call has returned.
        element.imageName(climbs ? path.generic_string().c_str() : written.c_str());
        element.imagePath((_folder / path).string());
    }

    LxGraph& _graph;
    XmlReader& _reader;
    std::filesystem::path _folder;
    std::vector<std::string>& _messages;
    bool _skipped = false;
    // Goes on counting past the message limit, so that the notice about further items is written
    // only once.
    std::size_t _skips = 0;
    std::size_t _elements = 0;
};

// A UTF-8 byte order mark takes three bytes, so the declaration is then looked for at 3 instead of
// 0. The size test has to come first, as it keeps the comparison of 5 characters inside the
// buffer.
bool StartsWithDeclaration(const std::vector<uint8_t>& bytes)
{
    std::size_t at = 0;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        at = 3;
    static constexpr char kDeclaration[] = "<?xml";
    return bytes.size() >= at + 5 && std::equal(kDeclaration, kDeclaration + 5, bytes.begin() + static_cast<long>(at));
}

} // namespace

// The messages are those of the latest call alone. Errors of size or opening return before the
// graph is touched; later ones leave in it what was built so far.
int LxPageReader::read(const std::string& path)
{
    _messages.clear();
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        _messages.push_back("cannot open the file: " + error.message());
        return 1;
    }
    // Tested before the buffer is allocated, so the limit bounds the memory as well.
    if (size > LxGraph::kMaxFileBytes) {
        _messages.push_back("larger than " + std::to_string(LxGraph::kMaxFileBytes) + " bytes");
        return 1;
    }
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream file(path, std::ios::binary);
    // Fails when the file could not be opened, and also when it has become shorter since its size
    // was taken, as the read then meets the end early.
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        _messages.push_back("cannot read the file");
        return 1;
    }
    int line = 1;
    std::unique_ptr<XmlReader> reader;
    try {
        const std::u16string fileName = QString::fromStdString(path).toStdU16String();
        reader = std::make_unique<XmlReader>(bytes, Drawing::StringBuffer(std::u16string_view(fileName)));
        // The declaration is optional; a page without one may begin with spaces or comments.
        const bool declared = StartsWithDeclaration(bytes);
        if (declared)
            reader->ReadXmlDeclaration(nullptr);
        else
            reader->SkipSpaceAndComments();
        PageParser parser(_graph, *reader, std::filesystem::path(path).parent_path(), _messages);
        // LimitError carries no line, so the line is taken from the reader where the limit was met
        // and handed to the outer handler. LineNumberError brings its own.
        try {
            parser.ReadPage();
        } catch (const LimitError&) {
            line = static_cast<int>(reader->GetLine());
            throw;
        }
        return parser.skipped() ? -1 : 0;
    } catch (const Drawing::LineNumberError& failure) {
        _messages.push_back("line " + std::to_string(failure.GetLine()) + ": not well-formed");
    } catch (const LimitError& failure) {
        _messages.push_back("line " + std::to_string(line) + ": " + failure.what());
    }
    return 1;
}
