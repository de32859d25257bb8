#pragma once

#include <string>
#include <vector>

class LxGraph;

// Reads a ".lxp" page into a graph: layers, primitives, their dynamics,
// elements and scripts. Files are bounded in size, primitives, points and
// script length. Unknown elements and attributes are skipped with a
// message; at the first error reading stops with its line, keeping what was
// read before it.
class LxPageReader {
public:
    explicit LxPageReader(LxGraph& graph)
        : _graph(graph)
    {}

    // 0 clean, -1 with skipped items, 1 failed.
    int read(const std::string& path);
    const std::vector<std::string>& messages() const { return _messages; }

private:
    LxGraph& _graph;
    std::vector<std::string> _messages;
};
