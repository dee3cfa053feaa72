/*
 * Checks how the command line becomes a request, toolkit options and one file name, and how a name
 * without a dot gets ".BID". Whether a path exists is asked through a PathLookup, so the tests
 * pass in a made-up file system and never touch the disk.
 */
#include "ui/main/command_line.h"

#include <gtest/gtest.h>

#include <map>

namespace tavo {
namespace {

// A file system of a few names.
PathLookup filesystem(std::map<std::string, PathKind> paths) {
    // The map is moved into the returned function, which therefore outlives the argument. A path
    // not listed counts as Missing.
    return [paths = std::move(paths)](const std::string& path) {
        const auto found = paths.find(path);
        return found == paths.end() ? PathKind::Missing : found->second;
    };
}

TEST(CommandLine, AppendsBidOnlyWhenThereIsNoDotAnywhere) {
    const auto empty = filesystem({});
    // Blanks and tabs at the ends are dropped before the dot is looked for.
    const std::pair<const char*, const char*> cases[] = {
        {"PIC", "PIC.BID"},
        {"  /data/pics/PIC \t", "/data/pics/PIC.BID"},
        {"/data/pics.old/PIC", "/data/pics.old/PIC"}, // a dot in a folder name counts
        {"pic.bid", "pic.bid"},
        {"PIC.", "PIC."},
        {"my picture", "my picture.BID"}, // inner blanks stay
    };
    for (const auto& [argument, expected] : cases) {
        EXPECT_EQ(bidFileNameFromArgument(argument, empty), expected) << argument;
    }
}

TEST(CommandLine, AFileThatExistsAsNamedOpensAsNamedOnlyWhenTheBidNameIsMissing) {
    struct Case {
        std::map<std::string, PathKind> paths;
        const char* expected;
    };
    // The ".BID" name wins as soon as something has that name, even if it is no regular file, as
    // the third case shows. The bare name is used only when it is a regular file and "CAT.BID" is
    // missing.
    const Case cases[] = {
        {{{"CAT", PathKind::RegularFile}}, "CAT"},
        {{{"CAT", PathKind::RegularFile}, {"CAT.BID", PathKind::RegularFile}}, "CAT.BID"},
        {{{"CAT", PathKind::RegularFile}, {"CAT.BID", PathKind::Other}}, "CAT.BID"},
        {{{"CAT", PathKind::Other}}, "CAT.BID"}, // a folder is not opened as named
        {{}, "CAT.BID"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bidFileNameFromArgument(" CAT ", filesystem(c.paths)), c.expected);
    }
}

TEST(CommandLine, BlanksAloneNameNoFile) {
    EXPECT_FALSE(namesAFile(""));
    EXPECT_FALSE(namesAFile(" \t "));
    EXPECT_TRUE(namesAFile(" a "));
}

TEST(CommandLine, EverythingIsOneFileNameUnlessADoubleDashEndsTheOptions) {
    using Request = CommandLine::Request;
    struct Case {
        std::vector<std::string> arguments;
        Request request;
        std::vector<std::string> toolkitOptions;
        std::string file;
    };
    // The first argument is the program and is skipped. Without "--" the rest is joined with
    // single blanks into one name, so "my" and "picture.bid" give "my picture.bid". Help and
    // version count only when alone or alone before "--": "--help x" is a file name.
    const Case cases[] = {
        {{"tavo"}, Request::Run, {}, ""},
        {{"tavo", "my", "picture.bid"}, Request::Run, {}, "my picture.bid"},
        {{"tavo", "-platform", "x.bid"}, Request::Run, {}, "-platform x.bid"},
        {{"tavo", "--", "-platform"}, Request::Run, {}, "-platform"},
        {{"tavo", "-style", "fusion", "--", "a", "b"}, Request::Run, {"-style", "fusion"}, "a b"},
        {{"tavo", "--"}, Request::Run, {}, ""},
        {{"tavo", "a", "--", "b"}, Request::Run, {"a"}, "b"}, // the first "--" counts
        {{"tavo", "--", "--"}, Request::Run, {}, "--"},
        {{"tavo", "--help"}, Request::Help, {}, "--help"},
        {{"tavo", "--version"}, Request::Version, {}, "--version"},
        {{"tavo", "--version", "--", "x"}, Request::Version, {}, "x"},
        {{"tavo", "--", "--help"}, Request::Run, {}, "--help"},
        {{"tavo", "--help", "x"}, Request::Run, {}, "--help x"},
        {{"tavo", "\xff\xfe.bid"}, Request::Run, {}, "\xff\xfe.bid"}, // bytes as given
    };
    for (const Case& c : cases) {
        // The file system is empty here, so "--help" and "--version" cannot be taken for existing
        // files.
        const CommandLine line = readCommandLine(c.arguments, filesystem({}));
        EXPECT_EQ(line.request, c.request) << c.arguments.back();
        EXPECT_EQ(line.toolkitOptions, c.toolkitOptions) << c.arguments.back();
        EXPECT_EQ(line.fileArgument, c.file) << c.arguments.back();
    }
}

TEST(CommandLine, HelpAndVersionGiveWayToAFileOfThatName) {
    // Either name is enough, since the argument "--help" has no dot and could also mean
    // "--help.BID".
    for (const char* name : {"--help", "--help.BID"}) {
        const auto files = filesystem({{name, PathKind::RegularFile}});
        EXPECT_EQ(readCommandLine({"tavo", "--help"}, files).request, CommandLine::Request::Run)
            << name;
    }
    EXPECT_EQ(
        readCommandLine({"tavo", "--version"}, filesystem({{"--version", PathKind::RegularFile}}))
            .request,
        CommandLine::Request::Run);
}

} // namespace
} // namespace tavo
