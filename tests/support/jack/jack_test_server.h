#pragma once
// A JACK server of the test's own: jackd with the dummy driver (no sound
// card, no real-time rights), under a name no other test uses, so that tests
// running at once never share one. Ended by its process id when the object
// goes, a failed test too, and its files in /dev/shm removed; the files all
// JACK servers of the user share go when the test program ends and no
// server is left.
#include <sys/types.h>

#include <string>

namespace zarn::test {

class JackTestServer {
public:
    // Starts "jackd --no-realtime -n <name> -d dummy -r rate -p period" and
    // waits (up to a generous deadline) until a client can join it. Check
    // Running() before use: Problem() says why it did not start.
    explicit JackTestServer(unsigned rate = 48000, unsigned period = 256);
    ~JackTestServer();
    JackTestServer(const JackTestServer&) = delete;
    JackTestServer& operator=(const JackTestServer&) = delete;

    bool Running() const { return pid_ > 0; }
    const std::string& Problem() const { return problem_; }
    // The server's name, for JACK_DEFAULT_SERVER.
    const std::string& Name() const { return name_; }
    // Stops the server (as if it crashed or was closed) and starts it again,
    // at another rate when given.
    void Stop();
    bool Restart(unsigned rate = 0);

private:
    bool Start_();
    void RemoveFiles_() const;

    std::string name_;
    unsigned rate_;
    unsigned period_;
    pid_t pid_ = -1;
    std::string problem_;
};

// Whether a JACK client can join the server of that name now.
bool JackServerAnswers(const std::string& name);

}  // namespace zarn::test
