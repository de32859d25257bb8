#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

// The text of a PDF file as pdftotext reads it (layout kept, pages separated
// by form feeds); empty when the file cannot be read.
inline std::string PdfText(const std::filesystem::path& pdf)
{
    const std::string command = "pdftotext -layout '" + pdf.string() + "' - 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string text;
    if (!pipe)
        return text;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
        text.append(buffer, got);
    return text;
}

// The fonts a PDF file uses as pdffonts lists them (one per line after its
// two heading lines); empty when the file cannot be read.
inline std::string PdfFonts(const std::filesystem::path& pdf)
{
    const std::string command = "pdffonts '" + pdf.string() + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string text;
    if (!pipe)
        return text;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
        text.append(buffer, got);
    return text;
}
