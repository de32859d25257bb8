#pragma once

#include "Loox/LxGraph.h"
#include "Loox/LxTypes.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace LooxTest {

// Every character as wide as 0.5 em, lines one em high: layout that does
// not depend on the machine's fonts.
class FixedTextMetrics : public ILxTextMetrics {
public:
    double textWidth(const LxFontSpec& font, std::string_view utf8) override
    {
        return 0.5 * font.pixelSize
            * static_cast<double>(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).size());
    }
    double lineHeight(const LxFontSpec& font) override { return font.pixelSize; }
};

// A graph over a scratch folder, measuring with fixed metrics.
class GraphFixture {
public:
    GraphFixture()
        : graph(std::make_unique<LxGraph>(nullptr, 1))
    {
        graph->setTextMetrics(&metrics);
    }

    std::string Write(const std::string& name, const std::string& content) const
    {
        const QString path = QDir(folder.path()).filePath(QString::fromStdString(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content.data(), qint64(content.size()));
        return path.toStdString();
    }

    // Reads content as a page into the graph.
    int Read(const std::string& content)
    {
        const std::string path = Write("page.lxp", content);
        return graph->read(path.c_str(), 0);
    }

    QTemporaryDir folder;
    FixedTextMetrics metrics;
    std::unique_ptr<LxGraph> graph;
};

} // namespace LooxTest
