// The system's words for an errno value are the ones std::strerror gave before, byte for byte:
// messages the user reads ("it cannot be opened: permission denied", a save's "too many open
// files") do not change with the thread-safe call.

#include "model/KivSystemError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

TEST (KivSystemError, SaysWhatStrerrorSaysForEveryNumber)
{
    EXPECT_EQ (KivSystemError::describe (EACCES), "Permission denied");
    EXPECT_EQ (KivSystemError::describe (ENOENT), "No such file or directory");

    // Known and unknown numbers alike (glibc's table ends below 140); this thread alone calls
    // strerror here.
    for (int number = 0; number < 140; ++number)
        EXPECT_EQ (KivSystemError::describe (number), juce::String (std::strerror (number))) << number;

    EXPECT_EQ (KivSystemError::describe (99999), "Unknown error 99999");
    EXPECT_EQ (KivSystemError::describe (-1), juce::String (std::strerror (-1)));
}
