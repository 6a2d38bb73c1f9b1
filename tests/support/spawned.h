#pragma once

// A program started with its own environment and a stdin pipe that the test closes to end it;
// stdout and stderr go to a log file. Ended on destruction if still running.

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace velto_test
{

class Spawned
{
  public:
    Spawned(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            const std::string& logPath)
    {
        // Close-on-exec, so that programs started later do not hold this one's input open.
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // Extra entries override the inherited ones of the same name; "NAME=" alone removes it.
        std::vector<std::string> env;
        for (const auto& e : extraEnv)
            if (e.back() != '=')
                env.push_back(e);
        for (char** e = environ; *e != nullptr; ++e)
        {
            const std::string entry(*e);
            bool overridden = false;
            for (const auto& x : extraEnv)
                overridden = overridden || entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
            if (!overridden)
                env.push_back(entry);
        }
        std::vector<char*> argv, envp;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const auto& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[0]);
        input = fds[1];
    }
    ~Spawned()
    {
        if (running())
        {
            kill(pid, SIGTERM);
            wait(5000);
        }
        if (running())
            kill(pid, SIGKILL);
        wait(5000);
        closeInput();
    }

    // Writes text to the program's standard input.
    bool send(const std::string& text)
    {
        return input >= 0 && ::write(input, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    void closeInput()
    {
        if (input >= 0)
            close(input);
        input = -1;
    }
    bool running()
    {
        if (pid <= 0 || exited)
            return false;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
        {
            exited = true;
            exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return !exited;
    }
    // Waits up to ms for the program to end; its exit status, or -1 while it runs.
    int wait(int ms)
    {
        for (int t = 0; t < ms && running(); t += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return running() ? -1 : exitStatus;
    }
    bool started() const { return pid > 0; }
    pid_t processId() const { return pid; }

  private:
    pid_t pid = -1;
    int input = -1;
    bool exited = false;
    int exitStatus = -1;
};

} // namespace velto_test
