// Sends one line to a station's command channel, as another program of the
// operator would: command-channel-send SOCKET LINE. Exit 0 when the line
// was written, 1 when the channel could not be reached, 2 on wrong use.
#include <cstring>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::strlen(argv[1]) >= sizeof address.sun_path)
        return 2;
    std::strcpy(address.sun_path, argv[1]);
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return 1;
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(descriptor);
        return 1;
    }
    const std::string line = std::string(argv[2]) + "\n";
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t result = ::write(descriptor, line.data() + written, line.size() - written);
        if (result <= 0) {
            ::close(descriptor);
            return 1;
        }
        written += static_cast<std::size_t>(result);
    }
    ::close(descriptor);
    return 0;
}
