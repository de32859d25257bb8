#pragma once

#include <filesystem>
#include <optional>
#include <string>

// TLS on the IO link, where both ends are ours: the PEM texts read from the
// files the station or the server names. Off: the link is plaintext gRPC.
struct IoLinkTls {
    bool enabled = false;
    // Client: the CA the server's certificate must chain to (never the
    // system's roots). Server: the CA a client's certificate must chain to;
    // empty: no client certificate is asked for.
    std::string caPem;
    // The own certificate and key: the server's always, a client's when the
    // server asks for one.
    std::string certificatePem;
    std::string keyPem;

    // On without a CA: a client makes no link with it, neither a plaintext
    // one nor one that other roots would let through.
    static IoLinkTls Refused()
    {
        IoLinkTls tls;
        tls.enabled = true;
        return tls;
    }

    // TLS on with the given files (an empty path leaves its text empty);
    // nothing, with the reason, when a named file cannot be read.
    static std::optional<IoLinkTls> Read(const std::filesystem::path& caFile,
                                         const std::filesystem::path& certificateFile,
                                         const std::filesystem::path& keyFile, std::string& error);
};
