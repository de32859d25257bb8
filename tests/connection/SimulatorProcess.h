/*
 * Runs the simulator as a child process, with its stdout on a pipe and its stderr in a temporary
 * file. Start spawns the child and reads the listening port from its first output line, while
 * Spawn alone starts it without waiting. A positive _pid means a child that has not been reaped
 * yet; WaitForExit and Kill reap it and reset the field. One object holds one child at a time.
 */
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// The ioserver-sim program as a child process of a test. The child is
// killed when the object goes, whatever the test did.
class SimulatorProcess {
public:
    static constexpr auto kStartTimeout = std::chrono::seconds(10);

    SimulatorProcess()
    {
        // The process id and a running number keep log names apart between test programs and
        // between objects: the second object of process 4321 gets ioserver-sim-test-4321-1.log.
        static std::atomic<int> counter{0};
        _stderrPath = std::filesystem::temp_directory_path()
            / ("ioserver-sim-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".log");
    }
    ~SimulatorProcess()
    {
        Kill();
        std::error_code ignored;
        std::filesystem::remove(_stderrPath, ignored);
    }
    // A copy would kill the same child and close the same descriptor a second time.
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    // Starts the program and waits for it to say where it listens; false
    // when it did not. Port 0 lets it pick a free one.
    bool Start(uint16_t port, std::vector<std::string> extraArguments = {})
    {
        std::vector<std::string> arguments = {"--address", "127.0.0.1", "--port", std::to_string(port)};
        arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
        if (!Spawn(arguments))
            return false;
        const std::optional<std::string> line = ReadStdoutLine(kStartTimeout);
        const std::string marker = "listening on 127.0.0.1:";
        // No line at all (timeout or end of output) is treated like a line without the marker.
        const size_t at = line ? line->find(marker) : std::string::npos;
        if (at == std::string::npos)
            return false;
        const char* first = line->data() + at + marker.size();
        // Parsing stops at the first character that is no digit, and a number beyond 65535 is an
        // error.
        return std::from_chars(first, line->data() + line->size(), _port).ec == std::errc();
    }

    bool Spawn(const std::vector<std::string>& arguments)
    {
        Kill();
        int pipeEnds[2];
        // Close-on-exec keeps both pipe ends out of the child; the copy that dup2 makes as its
        // stdout does not carry the flag and stays open.
        if (pipe2(pipeEnds, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, _stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::vector<std::string> all = {IOSERVER_SIM_PATH};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        // The pointers are taken once the vector has stopped growing, since a reallocation would
        // move short strings and leave them dangling.
        for (std::string& argument : all)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&_pid, IOSERVER_SIM_PATH, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its write end, or reading would never see end of file after the
        // child has gone.
        close(pipeEnds[1]);
        _stdout = pipeEnds[0];
        _buffered.clear();
        if (spawned != 0) {
            // Keeps Signal and Kill from acting on a process id that was never given.
            _pid = -1;
            return false;
        }
        return true;
    }

    std::optional<std::string> ReadStdoutLine(std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            // Looked at before the deadline, so a line already buffered is returned even with a
            // zero timeout. What follows the newline stays for the next call: from "a\nb" it
            // returns "a" and keeps "b".
            if (const size_t end = _buffered.find('\n'); end != std::string::npos) {
                std::string line = _buffered.substr(0, end);
                _buffered.erase(0, end + 1);
                return line;
            }
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || _stdout < 0)
                return std::nullopt;
            pollfd watched{_stdout, POLLIN, 0};
            // After a timeout or an interrupted wait the loop goes round and the deadline decides.
            if (poll(&watched, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char chunk[256];
            const ssize_t got = read(_stdout, chunk, sizeof(chunk));
            // End of file or an error; a last line without its newline is not returned.
            if (got <= 0)
                return std::nullopt;
            _buffered.append(chunk, static_cast<size_t>(got));
        }
    }

    // The exit code once the program ended by itself; nothing when it is
    // still running after the timeout or ended by a signal.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (_pid > 0) {
            int status = 0;
            const pid_t done = waitpid(_pid, &status, WNOHANG);
            if (done == _pid) {
                // The child is reaped here, so its id may be reused and must not be signalled any
                // more.
                _pid = -1;
                CloseStdout();
                if (WIFEXITED(status))
                    return WEXITSTATUS(status);
                return std::nullopt;
            }
            // Checked after waitpid, so a zero timeout still asks once.
            if (std::chrono::steady_clock::now() >= deadline)
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

    void Signal(int signalNumber)
    {
        if (_pid > 0)
            kill(_pid, signalNumber);
    }

    void Kill()
    {
        if (_pid > 0) {
            kill(_pid, SIGKILL);
            // SIGKILL can't be caught, so this wait ends, and it leaves no zombie behind.
            waitpid(_pid, nullptr, 0);
            _pid = -1;
        }
        CloseStdout();
    }

    // Zero until a Start has read a port; Kill does not reset it.
    uint16_t Port() const { return _port; }

    // Reads what the child has written so far. The text can still be read after Kill, until the
    // next Spawn truncates the file.
    std::string StderrText() const
    {
        std::ifstream file(_stderrPath);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    void CloseStdout()
    {
        if (_stdout >= 0)
            close(_stdout);
        _stdout = -1;
    }

    pid_t _pid = -1;
    int _stdout = -1;
    std::string _buffered;
    uint16_t _port = 0;
    std::filesystem::path _stderrPath;
};
