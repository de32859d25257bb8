/*
 * Checks which pairs of client and server get a link over TLS, with real certificates made afresh
 * for each test. TlsFiles writes and runs an openssl script in a temporary folder and hands out
 * paths, or settings read through IoLinkTls::Read. The first test starts a simulator per server
 * setup and tries every client against it; the second checks the messages for files that cannot be
 * used. Made must be checked before any path is used.
 */
#include "SimulatorProcess.h"

#include "connection/GrpcIoTransport.h"
#include "connection/IoLinkTls.h"
#include "connection/IoServerProxy.h"
#include "connection/IoStatus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A test CA, another CA, a server certificate for 127.0.0.1, one for
// another address and a client certificate, made by the openssl command.
class TlsFiles {
public:
    TlsFiles()
    {
        char folderTemplate[] = "/tmp/zv-tls-XXXXXX";
        // Without a folder nothing is made and Made stays false, which the tests check first.
        if (mkdtemp(folderTemplate) == nullptr)
            return;
        _folder = folderTemplate;
        // The stream is a temporary, closed at the end of this statement, so the script is
        // complete on disk before the shell reads it. Its set -e stops at the first failing
        // command, so exit status 0 stands for the whole set.
        std::ofstream(_folder / "make.sh") << R"(set -e
key() { openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:prime256v1 -out "$1.key" 2>/dev/null; }
ca() { key "$1"; openssl req -x509 -new -key "$1.key" -out "$1.pem" -days 2 -subj "/CN=$1" \
  -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign; }
cert() { key "$1"; openssl req -new -key "$1.key" -out "$1.csr" -subj "/CN=$1"
  printf '%s\n' "$3" > "$1.ext"
  openssl x509 -req -in "$1.csr" -CA "$2.pem" -CAkey "$2.key" -CAcreateserial -out "$1.pem" -days 2 \
    -extfile "$1.ext" 2>/dev/null; }
ca ca; ca otherca
cert server ca "subjectAltName=IP:127.0.0.1
extendedKeyUsage=serverAuth"
cert elsewhere ca "subjectAltName=IP:127.0.0.2
extendedKeyUsage=serverAuth"
cert station ca "extendedKeyUsage=clientAuth"
cert otherstation otherca "extendedKeyUsage=clientAuth"
)";
        // The script names its files relative to the folder, hence the cd. What it prints goes to
        // make.log, which Log shows when the making failed.
        const std::string command = "cd '" + _folder.string() + "' && sh make.sh > make.log 2>&1";
        _made = std::system(command.c_str()) == 0;
    }
    ~TlsFiles()
    {
        // The overload with an error code does not throw on a failed removal, which a destructor
        // must not let out.
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }
    bool Made() const { return _made; }
    std::string Log() const
    {
        std::ifstream in(_folder / "make.log");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    fs::path Pem(const std::string& name) const { return _folder / (name + ".pem"); }
    fs::path Key(const std::string& name) const { return _folder / (name + ".key"); }

    // Takes the names used in the script. Leaving out the certificate passes no path for it or its
    // key, as the two are accepted only together.
    IoLinkTls Client(const std::string& ca, const std::string& certificate = {}) const
    {
        std::string error;
        const std::optional<IoLinkTls> tls
            = IoLinkTls::Read(ca.empty() ? fs::path() : Pem(ca), certificate.empty() ? fs::path() : Pem(certificate),
                              certificate.empty() ? fs::path() : Key(certificate), error);
        EXPECT_TRUE(tls.has_value()) << error;
        return tls.value_or(IoLinkTls{});
    }

private:
    fs::path _folder;
    bool _made = false;
};

// The link over TLS on loopback: a station reaches only a server whose
// certificate its CA signed for the address it dials, and a server that
// asks for certificates serves only stations with one of its CA.
TEST(GrpcIoTransportTlsTest, OnlyTheCertificatesOfTheStationsCaOpenTheLink)
{
    TlsFiles files;
    ASSERT_TRUE(files.Made()) << files.Log();

    struct Server {
        const char* name;
        std::vector<std::string> arguments;
    };
    // The order matters: a server's index picks the column in each client's list of expected
    // results.
    const std::vector<Server> servers = {
        {"plaintext", {}},
        {"TLS", {"--tls-cert", files.Pem("server"), "--tls-key", files.Key("server")}},
        {"TLS for another address", {"--tls-cert", files.Pem("elsewhere"), "--tls-key", files.Key("elsewhere")}},
        {"TLS asking for certificates",
         {"--tls-cert", files.Pem("server"), "--tls-key", files.Key("server"), "--tls-ca", files.Pem("ca")}},
    };
    const IoLinkTls plaintext;
    IoLinkTls withoutCa;
    withoutCa.enabled = true;
    struct Client {
        const char* name;
        IoLinkTls tls;
        // Per server, in the order above.
        std::vector<bool> connects;
    };
    // Read across: the client with the station certificate reaches the plain TLS server and the
    // one asking for certificates, but not the plaintext one or the one certified for 127.0.0.2.
    // With the other CA's certificate it still reaches the server that does not ask.
    const std::vector<Client> clients = {
        {"plaintext", plaintext, {true, false, false, false}},
        {"TLS with the station's CA", files.Client("ca"), {false, true, false, false}},
        {"TLS with another CA", files.Client("otherca"), {false, false, false, false}},
        {"TLS without a CA", withoutCa, {false, false, false, false}},
        {"TLS with a station certificate", files.Client("ca", "station"), {false, true, false, true}},
        {"TLS with another CA's station certificate", files.Client("ca", "otherstation"), {false, true, false, false}},
    };
    for (std::size_t s = 0; s < servers.size(); ++s) {
        SimulatorProcess simulator;
        // One simulator serves all the clients in turn, so a refused client must not keep the next
        // from connecting.
        ASSERT_TRUE(simulator.Start(0, servers[s].arguments)) << servers[s].name << ": " << simulator.StderrText();
        for (const Client& client : clients) {
            SCOPED_TRACE(std::string(servers[s].name) + " server, " + client.name + " client");
            GrpcIoTransport::Settings settings{"127.0.0.1", simulator.Port(), 5000, 5000};
            settings.tls = client.tls;
            GrpcIoTransport transport(settings);
            EXPECT_EQ(transport.Connect(), client.connects[s]);
            IoServerProxy proxy(transport);
            int32_t answer = 0;
            // The call is made even after a failed Connect, to show that no request gets through
            // on a link that was turned down.
            EXPECT_EQ(proxy.CheckServer(&answer), client.connects[s] ? kIoStatusOk : kIoStatusServerUnavailable);
        }
    }
}

TEST(GrpcIoTransportTlsTest, FilesThatCannotBeReadAreNamed)
{
    TlsFiles files;
    ASSERT_TRUE(files.Made()) << files.Log();
    struct Case {
        const char* name;
        fs::path ca, certificate, key;
        std::string mentioned;
    };
    // The half pairs use a CA that can be read, so the complaint must be about the certificate and
    // key.
    const Case cases[] = {
        {"missing CA", "/nonexistent/ca.pem", {}, {}, "/nonexistent/ca.pem"},
        {"certificate without key", files.Pem("ca"), files.Pem("station"), {}, "certificate needs its key"},
        {"key without certificate", files.Pem("ca"), {}, files.Key("station"), "certificate needs its key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(IoLinkTls::Read(c.ca, c.certificate, c.key, error).has_value());
        // The message has to name the missing path or the missing half, not merely be present.
        EXPECT_NE(error.find(c.mentioned), std::string::npos) << error;
    }
}

} // namespace
