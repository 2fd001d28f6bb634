// The options that take themselves off the command line (settings, render
// threads, display options) compact argv in place. This runs one of them on
// "lumivortex" followed by `arguments` and returns what it left for the
// host after the program's name, checking that argv stays null-terminated.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumivortex::testing {

template <class Take>
std::vector<std::string> argumentsLeftBy(Take take, const std::vector<std::string>& arguments) {
    std::vector<std::string> storage{"lumivortex"};
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : storage) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int argc = take(static_cast<int>(storage.size()), argv.data());
    EXPECT_STREQ(argv[0], "lumivortex");
    EXPECT_EQ(argv[static_cast<std::size_t>(argc)], nullptr);
    return std::vector<std::string>(argv.begin() + 1, argv.begin() + argc);
}

}  // namespace lumivortex::testing
