#pragma once

#include <memory>
#include <string>
#include <vector>

class LxElement;

// An element's script, parsed once per text. It assigns variables and the
// properties of its own primitive's elements; it has no loops, calls of its
// own or input and output. Lines starting "A=" or "B=" are data. A statement
// that does not parse is left out and reported in errors(); one that names
// something unknown when it runs is skipped.
class LxScriptProgram {
public:
    static constexpr int kMaxNesting = 32;
    static constexpr std::size_t kMaxTextBytes = 1024;

    explicit LxScriptProgram(const std::string& text);
    ~LxScriptProgram();
    LxScriptProgram(const LxScriptProgram&) = delete;
    LxScriptProgram& operator=(const LxScriptProgram&) = delete;

    const std::vector<std::string>& errors() const { return _errors; }
    // Runs the statements for self; what was skipped goes to its graph's log.
    void run(LxElement& self) const;

    struct Statement;

private:
    std::vector<Statement> _statements;
    std::vector<std::string> _errors;
};
