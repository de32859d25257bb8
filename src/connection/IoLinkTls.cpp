/*
 * Loads the PEM texts of a TLS link from up to three files, and gives either the complete settings
 * or nothing plus a reason in the error text. The texts are checked for size, presence and pairing
 * only; their content is not parsed here.
 */
#include "connection/IoLinkTls.h"

#include <fstream>
#include <iterator>

namespace {

// PEM files of certificates and keys are small; more is no such file.
constexpr std::streamoff kMaxPemBytes = 1024 * 1024;

bool ReadPem(const std::filesystem::path& file, std::string& text, std::string& error)
{
    text.clear();
    if (file.empty())
        return true;
    std::ifstream in(file, std::ios::binary);
    // The size is taken from the end position before any byte is read: 1048576 bytes pass, one
    // more fails. An empty file fails further down, unlike an empty path.
    if (in && in.seekg(0, std::ios::end) && in.tellg() >= 0 && in.tellg() <= kMaxPemBytes) {
        in.seekg(0);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in.bad() && !text.empty())
            return true;
    }
    error = "cannot read the TLS file " + file.string();
    return false;
}

} // namespace

std::optional<IoLinkTls> IoLinkTls::Read(const std::filesystem::path& caFile,
                                         const std::filesystem::path& certificateFile,
                                         const std::filesystem::path& keyFile, std::string& error)
{
    IoLinkTls tls;
    tls.enabled = true;
    if (!ReadPem(caFile, tls.caPem, error) || !ReadPem(certificateFile, tls.certificatePem, error)
        || !ReadPem(keyFile, tls.keyPem, error))
        return std::nullopt;
    // Both texts empty or both filled passes; one alone is refused.
    if (tls.certificatePem.empty() != tls.keyPem.empty()) {
        error = "a TLS certificate needs its key and a key its certificate";
        return std::nullopt;
    }
    return tls;
}
