/*
 * Points descriptor 2 at a temporary file while the action runs, then restores it and returns the
 * file's text.
 */
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

// Everything written to file descriptor 2 while `action` runs.
template <class Action>
std::string StandardErrorOf(Action action) {
    char name[] = "/tmp/ringfall-stderr-XXXXXX";
    const int file = ::mkstemp(name);
    // Text buffered earlier must go to the old target; the second flush catches the action's own.
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file, STDERR_FILENO);
    action();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(file);
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    ::unlink(name);
    return text.str();
}

}  // namespace testsupport
