/*
 * Runs mayOverwrite against a table of things that can already lie at an output name, then against
 * the kept file itself. Each case builds its own folder, lets the table's function make the
 * target, takes the identity of KEPT and compares the verdict. The kept file is recognised by
 * identity rather than by name, so links and second names count as the same file. BID files are
 * recognised by the signature in their first line, even where the rest of the file is unusable.
 */
#include "core/overwrite_rule.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tavo {
namespace {

using test::bidFile;
using test::writeBytes;

// Each case makes what lies at the target's name in a fresh folder that holds KEPT, the file
// the caller keeps (not a BID file, so that the two refusals stay apart).
struct Case {
    const char* what;
    std::function<void(const std::string& target)> make;
    Overwrite expected;
};

const Case kCases[] = {
    {"nothing there", [](const std::string&) {}, Overwrite::Allowed},
    {"an empty file", [](const std::string& t) { writeBytes(t, ""); }, Overwrite::Allowed},
    {"a BMP file", [](const std::string& t) { writeBytes(t, "BM\x3e\0\0\0"); }, Overwrite::Allowed},
    {"a BID file",
     [](const std::string& t) { writeBytes(t, bidFile("    8   1 Bit Image Data", "\x81")); },
     Overwrite::BidFile},
    {"the signature with a width of 0",
     [](const std::string& t) { writeBytes(t, bidFile("    0   1 Bit Image Data", "")); },
     Overwrite::BidFile},
    {"the signature with no rows and no end of line",
     [](const std::string& t) { writeBytes(t, "    8   1 Bit Image Data"); }, Overwrite::BidFile},
    {"the signature after the first line",
     [](const std::string& t) { writeBytes(t, "    8   1\r Bit Image Data"); }, Overwrite::Allowed},
    {"the signature in other letters",
     [](const std::string& t) { writeBytes(t, bidFile("    8   1 BIT IMAGE DATA", "\x81")); },
     Overwrite::Allowed},
    {"a link to a BID file",
     [](const std::string& t) {
         // The link has to lead to a real BID file, because the expected verdict is that of the
         // file behind the link, not of the link itself.
         writeBytes(t + ".real", bidFile("    8   1 Bit Image Data", "\x81"));
         ASSERT_EQ(::symlink((t + ".real").c_str(), t.c_str()), 0);
     },
     Overwrite::BidFile},
    {"a dangling link", [](const std::string& t) { ASSERT_EQ(::symlink("nowhere", t.c_str()), 0); },
     Overwrite::Allowed},
    {"a link to the kept file",
     [](const std::string& t) { ASSERT_EQ(::symlink("KEPT", t.c_str()), 0); }, Overwrite::KeptFile},
    {"a second name of the kept file",
     [](const std::string& t) {
         // Cutting the target at its last slash gives the case's folder: "/d/OUT.BMP" becomes "/d"
         // and then "/d/KEPT". The file must exist by now, since a hard link needs an existing
         // file.
         const std::string kept = t.substr(0, t.rfind('/')) + "/KEPT";
         ASSERT_EQ(::link(kept.c_str(), t.c_str()), 0);
     },
     Overwrite::KeptFile},
    {"a FIFO no one writes to", // looked at without opening: would block or change it
     [](const std::string& t) { ASSERT_EQ(::mkfifo(t.c_str(), 0600), 0); }, Overwrite::Allowed},
};

TEST(OverwriteRule, KeepsTheKeptFilesAndAnythingThatLooksLikeABidFile) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        writeBytes(dir.file("KEPT"), "the picture on display");
        const std::string target = dir.file("OUT.BMP");
        // A failed ASSERT inside make leaves only that function, so the checks below still run;
        // the trace names the case.
        c.make(target);
        const auto kept = identityOf(dir.file("KEPT"));
        ASSERT_TRUE(kept.has_value());
        // The span points into the optional, so kept must hold a value and outlive the call.
        EXPECT_EQ(mayOverwrite(target, std::span(&*kept, 1)), c.expected);
    }
}

TEST(OverwriteRule, TheKeptFileItselfAndADescriptorOfIt) {
    test::TempDir dir;
    const std::string kept = dir.file("KEPT");
    writeBytes(kept, "x");
    const auto byName = identityOf(kept);
    ASSERT_TRUE(byName.has_value());
    EXPECT_EQ(mayOverwrite(kept, std::span(&*byName, 1)), Overwrite::KeptFile);
    // Without a list of kept files only the content decides, and "x" is no BID signature.
    EXPECT_EQ(mayOverwrite(kept), Overwrite::Allowed);
    FILE* file = std::fopen(kept.c_str(), "r");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(identityOf(::fileno(file)), byName);
    std::fclose(file);
}

} // namespace
} // namespace tavo
