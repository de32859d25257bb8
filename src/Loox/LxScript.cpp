/*
 * Turns script text into a tree of statements and runs that tree against an element. Construction
 * blanks the data lines, cuts the rest into tokens and parses them by recursive descent, keeping
 * the statements that parse and an error for each one that does not. A run walks the tree, reading
 * and writing the element's variables and the properties of elements in its primitive. Failures
 * stay within one statement in both phases: ScriptError while parsing, the SkipStatement exception
 * while running. The tree is not changed by a run, so a program can be run again and on other
 * elements.
 */
#include "Loox/LxScript.h"

#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace {

// Keywords have no kind of their own: if and else arrive as kName and the parser knows them by
// their place.
enum class TokenKind { kNumber, kText, kName, kSymbol, kEnd };

struct Token {
    TokenKind kind;
    std::string text;
    double number = 0;
    int line = 1;
};

// Thrown at the first syntax error in a statement. ParseBlockBody catches it around each
// statement, so it does not leave the parser.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether the line's first characters after blanks are A= or B=. The test is on the raw text, so
// A=1; at the start of a line counts as data, while A = 1; with a space stays script.
bool StartsData(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return false;
    line.remove_prefix(first);
    return line.size() >= 2 && (line[0] == 'A' || line[0] == 'B') && line[1] == '=';
}

// The text with its data lines blanked, so line numbers stay.
std::string StripDataLines(const std::string& text)
{
    std::string result;
    std::size_t start = 0;
    // With <= an empty last line still gets its turn. Each line is given a newline, data or not,
    // so the count of lines before any statement is unchanged.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + start, end - start);
        if (!StartsData(line))
            result.append(line);
        result += '\n';
        start = end + 1;
    }
    return result;
}

// Makes one pass and reports no errors itself. A character that fits nothing else becomes a symbol
// of its own, which the parser refuses where it cannot use it.
std::vector<Token> Tokenize(const std::string& text)
{
    std::vector<Token> tokens;
    int line = 1;
    std::size_t i = 0;
    auto isNameStart = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (isNameStart(c)) {
            std::size_t end = i + 1;
            while (end < text.size() && (isNameStart(text[end]) || isDigit(text[end])))
                ++end;
            tokens.push_back({TokenKind::kName, text.substr(i, end - i), 0, line});
            i = end;
        } else if (isDigit(c) || (c == '.' && i + 1 < text.size() && isDigit(text[i + 1]))) {
            Token token{TokenKind::kNumber, {}, 0, line};
            // 0x1F gives 31. With no hex digit after the prefix, or a value too large for 64 bits,
            // the number is 0 and just the prefix is passed over, so what follows becomes separate
            // tokens.
            if (c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
                uint64_t value = 0;
                const auto [end, error] = std::from_chars(text.data() + i + 2, text.data() + text.size(), value, 16);
                token.number = static_cast<double>(value);
                i = error == std::errc() ? static_cast<std::size_t>(end - text.data()) : i + 2;
            } else {
                const auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), token.number);
                if (error != std::errc())
                    token.number = 0;
                i = static_cast<std::size_t>(end - text.data());
                if (error != std::errc())
                    ++i;
            }
            tokens.push_back(token);
        } else if (c == '"') {
            Token token{TokenKind::kText, {}, 0, line};
            ++i;
            while (i < text.size() && text[i] != '"' && text[i] != '\n') {
                // \n becomes a newline; any other escaped character stands for itself, which is
                // how a quote or a backslash gets into a text.
                if (text[i] == '\\' && i + 1 < text.size()) {
                    ++i;
                    token.text += text[i] == 'n' ? '\n' : text[i];
                } else {
                    token.text += text[i];
                }
                ++i;
            }
            // A text not closed on its line gets a "?" symbol put before it. No grammar rule
            // accepts that symbol, so the statement fails to parse instead of running with half a
            // text.
            if (i >= text.size() || text[i] != '"')
                tokens.push_back({TokenKind::kSymbol, "?", 0, line});
            else
                ++i;
            tokens.push_back(std::move(token));
        } else {
            // Pairs win over single characters, so <= is one token and not < followed by =.
            // ParseStatement relies on this: a lone = means assignment and cannot be the start of
            // ==.
            static constexpr std::string_view kPairs[] = {"==", "!=", "<=", ">=", "&&", "||"};
            std::string symbol(1, c);
            for (std::string_view pair : kPairs) {
                if (text.compare(i, 2, pair) == 0)
                    symbol = std::string(pair);
            }
            i += symbol.size();
            tokens.push_back({TokenKind::kSymbol, symbol, 0, line});
        }
    }
    // The parser needs this last token: its loops stop on it, and looking one token past a name is
    // within the vector because a name is never last.
    tokens.push_back({TokenKind::kEnd, {}, 0, line});
    return tokens;
}

// A new property needs an entry in LookUpProperty's table and a case in both Runner::Write and
// Runner::Read.
enum class Property {
    kFg,
    kBg,
    kShow,
    kBlink,
    kFill,
    kRx,
    kRy,
    kRwidth,
    kRheight,
    kRot,
    kString,
    kAngle1,
    kAngle2,
    kDyno
};

// Matches the exact spelling, case included; property is left as it was when the name is not
// found.
bool LookUpProperty(std::string_view name, Property& property)
{
    static constexpr std::pair<std::string_view, Property> kProperties[] = {
        {"fg", Property::kFg},         {"bg", Property::kBg},          {"show", Property::kShow},
        {"blink", Property::kBlink},   {"fill", Property::kFill},      {"rx", Property::kRx},
        {"ry", Property::kRy},         {"rwidth", Property::kRwidth},  {"rheight", Property::kRheight},
        {"rot", Property::kRot},       {"string", Property::kString},  {"angle1", Property::kAngle1},
        {"angle2", Property::kAngle2}, {"dynoValue", Property::kDyno},
    };
    for (const auto& [text, value] : kProperties) {
        if (text == name) {
            property = value;
            return true;
        }
    }
    return false;
}

} // namespace

// One node of an expression tree, owning its operands: none for a number, text, variable or
// property, one for unary, two for binary, and the arguments in order for a function.
struct LxScriptExpression {
    enum class Kind { kNumber, kText, kVariable, kProperty, kUnary, kBinary, kFunction };
    Kind kind = Kind::kNumber;
    double number = 0;
    std::string text; // text, variable, element, operator or function name
    Property property = Property::kFg;
    std::vector<std::unique_ptr<LxScriptExpression>> operands;
};

// For kIf the expression is the condition, and an else if is stored as a single kIf statement
// inside otherwise. An assignment uses target and expression; kEvaluate uses the expression alone.
struct LxScriptProgram::Statement {
    enum class Kind { kAssignVariable, kAssignProperty, kEvaluate, kIf };
    Kind kind = Kind::kEvaluate;
    std::string target; // variable or element name
    Property property = Property::kFg;
    std::unique_ptr<LxScriptExpression> expression;
    std::vector<Statement> then;
    std::vector<Statement> otherwise;
    int line = 1;
};

namespace {

using Expression = LxScriptExpression;
using ExpressionPtr = std::unique_ptr<LxScriptExpression>;
using Statement = LxScriptProgram::Statement;

ExpressionPtr MakeExpression(Expression::Kind kind)
{
    auto expression = std::make_unique<Expression>();
    expression->kind = kind;
    return expression;
}

// Recursive descent over the tokens. Helpers throw on bad input without undoing _at or _depth;
// ParseBlockBody restores both.
class Parser {
public:
    explicit Parser(std::vector<Token> tokens)
        : _tokens(std::move(tokens))
    {}

    std::vector<Statement> ParseAll(std::vector<std::string>& errors)
    {
        std::vector<Statement> statements;
        ParseBlockBody(statements, errors, false);
        return statements;
    }

private:
    const Token& Peek() const { return _tokens[_at]; }
    bool IsSymbol(std::string_view symbol) const { return Peek().kind == TokenKind::kSymbol && Peek().text == symbol; }
    bool IsName(std::string_view name) const { return Peek().kind == TokenKind::kName && Peek().text == name; }
    // Stays on the last token for reading although _at still moves on. _at passes kEnd just in
    // ParsePrimary, which then throws, and the catch puts it back before the next Peek.
    const Token& Next() { return _tokens[std::min(_at++, _tokens.size() - 1)]; }
    void Expect(std::string_view symbol)
    {
        if (!IsSymbol(symbol))
            throw ScriptError("'" + std::string(symbol) + "' expected");
        Next();
    }

    // Statements up to the closing brace (inBlock) or the end; a statement
    // that does not parse is reported and passed over to its ';'.
    void ParseBlockBody(std::vector<Statement>& statements, std::vector<std::string>& errors, bool inBlock)
    {
        for (;;) {
            if (Peek().kind == TokenKind::kEnd)
                return;
            // The brace is left for ParseBraced to take, so a block that reaches the end of the
            // text instead fails there with '}' expected.
            if (inBlock && IsSymbol("}"))
                return;
            // Saved because a throw skips the --_depth of each level it passes through; without
            // restoring it, later statements would seem nested too deeply.
            const std::size_t start = _at;
            const int depth = _depth;
            const int line = Peek().line;
            try {
                statements.push_back(ParseStatement(errors));
            } catch (const ScriptError& error) {
                // The line is where the statement starts, which can be above the place of the
                // error.
                errors.push_back("line " + std::to_string(line) + ": " + error.what());
                _at = start;
                _depth = depth;
                SkipStatement();
            }
        }
    }

    // Starts again from the first token of the failed statement and stops after a ';' outside
    // braces or after the brace closing its first block. In "if (a { b = 1; } c = 2;" the ';'
    // inside the braces does not count, the '}' ends the skip, and c = 2; is parsed next.
    void SkipStatement()
    {
        int braces = 0;
        while (Peek().kind != TokenKind::kEnd) {
            if (IsSymbol("{")) {
                ++braces;
            } else if (IsSymbol("}")) {
                // A '}' with none open here belongs to the enclosing block and must stay for
                // ParseBlockBody to see. At depth 0 there is no such block, and it has to be
                // consumed or the same token would fail again without end.
                if (braces == 0) {
                    // Ends the enclosing block, or is a stray one at the top.
                    if (_depth == 0)
                        Next();
                    return;
                }
                if (--braces == 0) {
                    Next();
                    return;
                }
            } else if (IsSymbol(";") && braces == 0) {
                Next();
                return;
            }
            Next();
        }
    }

    Statement ParseStatement(std::vector<std::string>& errors)
    {
        Statement statement;
        statement.line = Peek().line;
        if (IsName("if")) {
            Next();
            // An else if recurses through here before the outer count is given back, so a long
            // else if chain uses up nesting as nested blocks do.
            if (++_depth > LxScriptProgram::kMaxNesting)
                throw ScriptError("nested too deeply");
            Expect("(");
            statement.kind = Statement::Kind::kIf;
            statement.expression = ParseExpression();
            Expect(")");
            ParseBraced(statement.then, errors);
            if (IsName("else")) {
                Next();
                if (IsName("if"))
                    statement.otherwise.push_back(ParseStatement(errors));
                else
                    ParseBraced(statement.otherwise, errors);
            }
            --_depth;
            return statement;
        }
        // One token of lookahead separates assignments from expressions that begin with a name. "a
        // = 1;" and "a.rx = 1;" are assignments; "a == 1;" goes straight to the expression case.
        if (Peek().kind == TokenKind::kName && _tokens[_at + 1].kind == TokenKind::kSymbol
            && (_tokens[_at + 1].text == "=" || _tokens[_at + 1].text == ".")) {
            const std::size_t start = _at;
            const std::string name = Next().text;
            if (IsSymbol("=")) {
                Next();
                statement.kind = Statement::Kind::kAssignVariable;
                statement.target = name;
                statement.expression = ParseExpression();
                Expect(";");
                return statement;
            }
            Next();
            if (Peek().kind != TokenKind::kName || !LookUpProperty(Peek().text, statement.property))
                throw ScriptError("unknown property");
            Next();
            if (IsSymbol("=")) {
                Next();
                statement.kind = Statement::Kind::kAssignProperty;
                statement.target = name;
                statement.expression = ParseExpression();
                Expect(";");
                return statement;
            }
            // A property not followed by = was the start of an expression such as a.rx + 1, so go
            // back and parse it whole.
            _at = start;
        }
        statement.kind = Statement::Kind::kEvaluate;
        statement.expression = ParseExpression();
        Expect(";");
        return statement;
    }

    // Braces are required even around a single statement.
    void ParseBraced(std::vector<Statement>& statements, std::vector<std::string>& errors)
    {
        Expect("{");
        ParseBlockBody(statements, errors, true);
        Expect("}");
    }

    ExpressionPtr MakeBinary(std::string op, ExpressionPtr left, ExpressionPtr right)
    {
        auto expression = MakeExpression(Expression::Kind::kBinary);
        expression->text = std::move(op);
        expression->operands.push_back(std::move(left));
        expression->operands.push_back(std::move(right));
        return expression;
    }

    // Also used for parentheses and function arguments, so each of those adds a level to _depth.
    ExpressionPtr ParseExpression()
    {
        if (++_depth > LxScriptProgram::kMaxNesting)
            throw ScriptError("nested too deeply");
        ExpressionPtr expression = ParseBinary(0);
        --_depth;
        return expression;
    }

    // Levels: || , && , comparisons, + -, * / %.
    ExpressionPtr ParseBinary(int level)
    {
        // Lower index binds looser. All comparisons share one level, unlike C, so a == b < c means
        // (a == b) < c.
        static const std::vector<std::vector<std::string_view>> kLevels
            = {{"||"}, {"&&"}, {"==", "!=", "<", "<=", ">", ">="}, {"+", "-"}, {"*", "/", "%"}};
        if (level == static_cast<int>(kLevels.size()))
            return ParseUnary();
        // Operands come from the next tighter level, and the loop folds them to the left: 10 - 4 -
        // 3 becomes (10 - 4) - 3, which is 3. A recursive right side would give 9.
        ExpressionPtr left = ParseBinary(level + 1);
        for (;;) {
            const auto& ops = kLevels[static_cast<std::size_t>(level)];
            if (Peek().kind != TokenKind::kSymbol || std::find(ops.begin(), ops.end(), Peek().text) == ops.end())
                return left;
            std::string op = Next().text;
            left = MakeBinary(std::move(op), std::move(left), ParseBinary(level + 1));
        }
    }

    ExpressionPtr ParseUnary()
    {
        // Signs may be chained, as in --a or !-a, and each recurses, hence the depth check. They
        // bind tighter than any binary operator.
        if (IsSymbol("-") || IsSymbol("!") || IsSymbol("+")) {
            if (++_depth > LxScriptProgram::kMaxNesting)
                throw ScriptError("nested too deeply");
            auto expression = MakeExpression(Expression::Kind::kUnary);
            expression->text = Next().text;
            expression->operands.push_back(ParseUnary());
            --_depth;
            return expression;
        }
        return ParsePrimary();
    }

    ExpressionPtr ParsePrimary()
    {
        // The reference stays good after further calls to Next, since _tokens is not changed
        // during parsing.
        const Token& token = Next();
        switch (token.kind) {
        case TokenKind::kNumber: {
            auto expression = MakeExpression(Expression::Kind::kNumber);
            expression->number = token.number;
            return expression;
        }
        case TokenKind::kText: {
            auto expression = MakeExpression(Expression::Kind::kText);
            expression->text = token.text.substr(0, LxScriptProgram::kMaxTextBytes);
            return expression;
        }
        case TokenKind::kName: {
            if (IsSymbol("(")) {
                static constexpr std::string_view kFunctions[] = {"min", "max", "clamp", "abs", "int"};
                if (std::find(std::begin(kFunctions), std::end(kFunctions), token.text) == std::end(kFunctions))
                    throw ScriptError("unknown function " + token.text);
                auto expression = MakeExpression(Expression::Kind::kFunction);
                expression->text = token.text;
                Next();
                if (!IsSymbol(")")) {
                    for (;;) {
                        expression->operands.push_back(ParseExpression());
                        if (!IsSymbol(","))
                            break;
                        Next();
                    }
                }
                Expect(")");
                const std::size_t count = expression->operands.size();
                // EvaluateFunction indexes its arguments without checking: clamp reads three, abs
                // and int one, and min and max need at least one. This check is what makes that
                // valid.
                const bool fits = (token.text == "clamp")          ? count == 3
                    : (token.text == "abs" || token.text == "int") ? count == 1
                                                                   : count >= 1;
                if (!fits)
                    throw ScriptError("wrong argument count for " + token.text);
                return expression;
            }
            if (IsSymbol(".")) {
                Next();
                auto expression = MakeExpression(Expression::Kind::kProperty);
                expression->text = token.text;
                if (Peek().kind != TokenKind::kName || !LookUpProperty(Peek().text, expression->property))
                    throw ScriptError("unknown property");
                Next();
                return expression;
            }
            // Whether the variable exists is not known until the script runs, so a misspelt name
            // parses and is reported then.
            auto expression = MakeExpression(Expression::Kind::kVariable);
            expression->text = token.text;
            return expression;
        }
        case TokenKind::kSymbol:
            if (token.text == "(") {
                ExpressionPtr inner = ParseExpression();
                Expect(")");
                return inner;
            }
            throw ScriptError("unexpected '" + token.text + "'");
        case TokenKind::kEnd:
            break;
        }
        throw ScriptError("unexpected end");
    }

    std::vector<Token> _tokens;
    std::size_t _at = 0;
    // Shared by open ifs, nested expressions and chained unary signs. Its limit, kMaxNesting,
    // bounds the parser's recursion, so deeply nested text ends in an error and not in a stack
    // overflow.
    int _depth = 0;
};

// Raised when a statement names something that is not there; the statement
// is skipped.
class SkipStatement : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Makes a number value, with infinity and NaN turned into 0: 1e200 * 1e200 gives 0.
// EvaluateBinary's ordering leans on this, as a NaN is neither less nor greater and would pass for
// equal.
LxVariable Number(double value)
{
    LxVariable result;
    result.number = std::isfinite(value) ? value : 0;
    return result;
}

// Makes a text value of at most kMaxTextBytes, so a script that keeps doing s = s + s cannot grow
// it without limit. If the cut would fall inside a multi-byte character, the whole character goes.
LxVariable Text(std::string text)
{
    LxVariable result;
    result.isText = true;
    if (text.size() > LxScriptProgram::kMaxTextBytes) {
        std::size_t cut = LxScriptProgram::kMaxTextBytes;
        // Not inside a UTF-8 sequence.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    result.text = std::move(text);
    return result;
}

// Gives the shortest text that reads back as the same number: 3 is "3" and 0.1 is "0.1". Shortest
// can mean an exponent, so 100000 becomes "1e+05".
std::string FormatNumber(double value)
{
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Text counts by the number it starts with after any spaces: " 12px" is 12. Text with no number
// there is 0, and so is "+5", since from_chars takes no plus sign.
double ToNumber(const LxVariable& value)
{
    if (!value.isText)
        return value.number;
    double number = 0;
    const char* begin = value.text.data();
    while (begin < value.text.data() + value.text.size() && *begin == ' ')
        ++begin;
    const auto [end, error] = std::from_chars(begin, value.text.data() + value.text.size(), number);
    (void)end;
    return error == std::errc() && std::isfinite(number) ? number : 0;
}

std::string ToText(const LxVariable& value) { return value.isText ? value.text : FormatNumber(value.number); }

// Any text that is not empty is true, "0" included; only the number 0 is false.
bool IsTrue(const LxVariable& value) { return value.isText ? !value.text.empty() : value.number != 0; }

// Carries out statements for one element. It keeps no state but the reference, so what lasts
// between runs is in the elements.
class Runner {
public:
    explicit Runner(LxElement& self)
        : _self(self)
    {}

    void Run(const std::vector<Statement>& statements)
    {
        // An if body comes through here again, so a skipped statement inside it does not stop the
        // rest of that body. When the condition itself fails, the whole if is skipped, with
        // neither branch run.
        for (const Statement& statement : statements) {
            try {
                RunOne(statement);
            } catch (const SkipStatement& skip) {
                if (LxPrimitive* primitive = _self.primitive())
                    primitive->graph()->logOnce(std::string("script of ") + _self.name() + ", line "
                                                + std::to_string(statement.line) + ": " + skip.what());
            }
        }
    }

private:
    void RunOne(const Statement& statement)
    {
        switch (statement.kind) {
        case Statement::Kind::kAssignVariable:
            _self.setVariable(statement.target, Evaluate(*statement.expression));
            break;
        case Statement::Kind::kAssignProperty: {
            LxElement& element = ElementNamed(statement.target);
            // The element is found and the value worked out before anything is written, so a
            // failure in either leaves the property alone.
            Write(element, statement.property, Evaluate(*statement.expression));
            break;
        }
        case Statement::Kind::kEvaluate:
            Evaluate(*statement.expression);
            break;
        case Statement::Kind::kIf:
            Run(IsTrue(Evaluate(*statement.expression)) ? statement.then : statement.otherwise);
            break;
        }
    }

    LxElement& ElementNamed(const std::string& name)
    {
        // "object" is the script's own element and wins over an element that has that name. It
        // also works when the element has no primitive, where any other name is skipped.
        if (name == "object")
            return _self;
        LxElement* element = _self.primitive() != nullptr ? _self.primitive()->elementNamed(name.c_str()) : nullptr;
        if (element == nullptr)
            throw SkipStatement("no element " + name);
        return *element;
    }

    // Converts the value to what the property takes. The number is worked out first for all of
    // them, and is 0 for text that does not start with one.
    static void Write(LxElement& element, Property property, const LxVariable& value)
    {
        const double number = ToNumber(value);
        // A number out of range is refused before any cast: the element
        // keeps what it had and the statement is logged as skipped.
        auto whole = [&]() {
            int result = 0;
            if (!LxWholeNumber(number, result))
                throw SkipStatement("a number out of range refused");
            return result;
        };
        // Text is tried as a colour first and otherwise goes by its number, so text that is
        // neither gives colour 0. Only the low 24 bits are kept: 0xFF00FF00 becomes 0x00FF00.
        auto color = [&]() {
            uint32_t parsed = 0;
            if (value.isText && LxParseColor(value.text, parsed))
                return parsed;
            if (!std::isfinite(number) || number < 0 || number >= 4294967296.0)
                throw SkipStatement("a colour out of range refused");
            return static_cast<uint32_t>(number) & 0xFFFFFFu;
        };
        switch (property) {
        case Property::kFg:
            element.foreground(color());
            break;
        case Property::kBg:
            element.background(color());
            break;
        case Property::kShow:
            // This goes by the number and not by IsTrue, so the text "yes" hides the element
            // although it is true in an if. Blink works the same way.
            element.show(number != 0 ? 1 : 0);
            break;
        case Property::kBlink:
            element.blink(number != 0);
            break;
        case Property::kFill:
            element.fillStyle(whole());
            break;
        case Property::kRx:
            element.rx(number);
            break;
        case Property::kRy:
            element.ry(number);
            break;
        case Property::kRwidth:
            element.rwidth(number);
            break;
        case Property::kRheight:
            element.rheight(number);
            break;
        case Property::kRot:
            element.rotation(number);
            break;
        case Property::kString:
            element.string(ToText(value).c_str());
            break;
        case Property::kAngle1:
            element.angle1(whole());
            break;
        case Property::kAngle2:
            element.angle2(whole());
            break;
        case Property::kDyno:
            element.dynoValue(number);
            break;
        }
    }

    static LxVariable Read(const LxElement& element, Property property)
    {
        switch (property) {
        case Property::kFg:
            return Number(element.foreground());
        case Property::kBg:
            return Number(element.background());
        case Property::kShow:
            return Number(element.show());
        case Property::kBlink:
            return Number(element.blink());
        case Property::kFill:
            return Number(element.fillStyle());
        case Property::kRx:
            return Number(element.rx());
        case Property::kRy:
            return Number(element.ry());
        case Property::kRwidth:
            return Number(element.rwidth());
        case Property::kRheight:
            return Number(element.rheight());
        case Property::kRot:
            return Number(element.rotation());
        case Property::kString:
            return Text(element.string());
        case Property::kAngle1:
            return Number(element.angle1());
        case Property::kAngle2:
            return Number(element.angle2());
        case Property::kDyno:
            // An element with no value reads as 0, so a script cannot tell that from a real 0.
            return Number(element.dynoValue().value_or(0));
        }
        return Number(0);
    }

    // Works out a node by first evaluating its operands. An unknown name or element throws from
    // any depth and gives up the whole statement.
    LxVariable Evaluate(const Expression& expression)
    {
        switch (expression.kind) {
        case Expression::Kind::kNumber:
            return Number(expression.number);
        case Expression::Kind::kText:
            return Text(expression.text);
        case Expression::Kind::kVariable: {
            const LxVariable* value = _self.variable(expression.text);
            if (value == nullptr)
                throw SkipStatement("unknown name " + expression.text);
            return *value;
        }
        case Expression::Kind::kProperty:
            return Read(ElementNamed(expression.text), expression.property);
        case Expression::Kind::kUnary: {
            const LxVariable operand = Evaluate(*expression.operands[0]);
            if (expression.text == "!")
                return Number(IsTrue(operand) ? 0 : 1);
            if (expression.text == "-")
                return Number(-ToNumber(operand));
            return Number(ToNumber(operand));
        }
        case Expression::Kind::kBinary:
            return EvaluateBinary(expression);
        case Expression::Kind::kFunction:
            return EvaluateFunction(expression);
        }
        return Number(0);
    }

    LxVariable EvaluateBinary(const Expression& expression)
    {
        const std::string& op = expression.text;
        const LxVariable left = Evaluate(*expression.operands[0]);
        // The right side is not evaluated once the left decides, so 0 && missing is 0 even where
        // missing is an unknown name. The result is 0 or 1, not the operand.
        if (op == "&&" && !IsTrue(left))
            return Number(0);
        if (op == "||" && IsTrue(left))
            return Number(1);
        const LxVariable right = Evaluate(*expression.operands[1]);
        if (op == "&&" || op == "||")
            return Number(IsTrue(right) ? 1 : 0);
        // One text operand makes + join. Grouping is from the left, so 1 + 2 + "a" is "3a" but "a"
        // + 1 + 2 is "a12".
        if (op == "+" && (left.isText || right.isText))
            return Text(ToText(left) + ToText(right));
        if (op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=") {
            int order = 0;
            // If either side is text, both are compared as text, byte by byte: "10" < 9 is true
            // because '1' comes before '9', and "5.0" == 5 is false.
            if (left.isText || right.isText) {
                const int compared = ToText(left).compare(ToText(right));
                order = compared < 0 ? -1 : compared > 0 ? 1 : 0;
            } else {
                order = left.number < right.number ? -1 : left.number > right.number ? 1 : 0;
            }
            const bool result = op == "==" ? order == 0
                : op == "!="               ? order != 0
                : op == "<"                ? order < 0
                : op == "<="               ? order <= 0
                : op == ">"                ? order > 0
                                           : order >= 0;
            return Number(result ? 1 : 0);
        }
        const double a = ToNumber(left);
        const double b = ToNumber(right);
        if (op == "+")
            return Number(a + b);
        if (op == "-")
            return Number(a - b);
        if (op == "*")
            return Number(a * b);
        // Dividing by 0 gives 0, as does a remainder by 0, and the script goes on.
        if (op == "/")
            return Number(b == 0 ? 0 : a / b);
        // What is left is %, which works on fractions and takes the sign of the left side: 5.5 % 2
        // is 1.5 and -7 % 3 is -1.
        return Number(b == 0 ? 0 : std::fmod(a, b));
    }

    LxVariable EvaluateFunction(const Expression& expression)
    {
        std::vector<double> values;
        for (const auto& operand : expression.operands)
            values.push_back(ToNumber(Evaluate(*operand)));
        const std::string& name = expression.text;
        if (name == "abs")
            return Number(std::fabs(values[0]));
        // Drops the fraction towards zero, so -2.7 becomes -2.
        if (name == "int")
            return Number(std::trunc(values[0]));
        // The arguments are value, low, high: clamp(15, 0, 10) is 10. The low bound is applied
        // last and wins if the two are crossed, so clamp(5, 10, 0) is 10.
        if (name == "clamp")
            return Number(std::max(values[1], std::min(values[2], values[0])));
        if (name == "min")
            return Number(*std::min_element(values.begin(), values.end()));
        // The parser lets through just five function names, so this one is max.
        return Number(*std::max_element(values.begin(), values.end()));
    }

    LxElement& _self;
};

} // namespace

// A syntax error does not throw from here: it goes to _errors, and the statements that did parse
// are kept and will run.
LxScriptProgram::LxScriptProgram(const std::string& text)
{
    Parser parser(Tokenize(StripDataLines(text)));
    _statements = parser.ParseAll(_errors);
}

// Statement is complete in this file, which destroying a vector of them needs.
LxScriptProgram::~LxScriptProgram() = default;

void LxScriptProgram::run(LxElement& self) const { Runner(self).Run(_statements); }
