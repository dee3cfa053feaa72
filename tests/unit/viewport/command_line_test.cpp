/*
 * Checks how an argument becomes a BID file name: outer blanks go, .BID is added only when the
 * whole path has no dot, and blanks alone name no file.
 */
#include "ui/main/command_line.h"

#include <gtest/gtest.h>

namespace tavo {
namespace {

TEST(CommandLine, AppendsBidOnlyWhenThereIsNoDotAnywhere) {
    const std::pair<const char*, const char*> cases[] = {
        {"PIC", "PIC.BID"},
        {"  /data/pics/PIC \t", "/data/pics/PIC.BID"},
        {"/data/pics.old/PIC", "/data/pics.old/PIC"}, // a dot in a folder name counts
        {"pic.bid", "pic.bid"},
        {"PIC.", "PIC."},
        {"my picture", "my picture.BID"}, // inner blanks stay
    };
    for (const auto& [argument, expected] : cases) {
        EXPECT_EQ(bidFileNameFromArgument(argument), expected) << argument;
    }
}

TEST(CommandLine, BlanksAloneNameNoFile) {
    EXPECT_FALSE(namesAFile(""));
    // A tab counts as a blank.
    EXPECT_FALSE(namesAFile(" \t "));
    EXPECT_TRUE(namesAFile(" a "));
}

} // namespace
} // namespace tavo
