/*
 * Checks the two file loaders: the one that reads below a root folder on disk, and the one whose
 * answers a test controls. A load ends in one call, either done or failed, and the disk loader
 * makes it on a later scheduler turn, never inside load(). The tests therefore start a load, see
 * that nothing has happened, advance the virtual clock and look at the recorded outcome. Paths
 * that could leave the root are refused, and a loader destroyed early calls nobody.
 */
#include "platform/TempDir.hpp"
#include "runtime/Clock.hpp"
#include "runtime/FileLoader.hpp"
#include "runtime/Scheduler.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using rt::Bytes;

namespace {

struct Outcome {
    // Counters and not flags, so that a callback made twice, or both callbacks made for one load,
    // would show.
    int done = 0, failed = 0;
    std::string text, reason;
    int total() const { return done + failed; }
};

// Both callbacks share ownership of the outcome, so it stays valid however late they run, and the
// caller can still read it if they never do.
std::shared_ptr<Outcome> loadInto(rt::FileLoader& l, const std::string& path) {
    auto o = std::make_shared<Outcome>();
    l.load(
        path,
        [o](const Bytes& b) {
            ++o->done;
            o->text.assign(b.begin(), b.end());
        },
        [o](const std::string& r) {
            ++o->failed;
            o->reason = r;
        });
    return o;
}

class DiskFileLoaderTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the loader gets its root path before the
    // folder exists. secret.txt lies beside the root as a real target for the escaping paths.
    DiskFileLoaderTest() {
        dir.writeText("root/cards.xml", "<cards/>");
        dir.writeText("root/minis/a1.rys", "picture");
        dir.writeText("secret.txt", "outside the root");
    }
    // The order matters: the scheduler needs the clock, and the loader needs the scheduler and the
    // folder. Destruction runs backwards, so the loader goes first.
    rt::VirtualClock clock;
    rt::Scheduler sched{clock};
    TempDir dir;
    rt::DiskFileLoader loader{sched, dir.file("root")};
};

TEST_F(DiskFileLoaderTest, ReadsFilesOnALaterTurnOnly) {
    auto top = loadInto(loader, "cards.xml");
    auto nested = loadInto(loader, "minis/a1.rys");
    EXPECT_EQ(top->total(), 0);  // never inside load()
    EXPECT_EQ(nested->total(), 0);
    // Advancing by zero runs the work that is due without moving the time.
    clock.advance(0.0);
    EXPECT_EQ(top->done, 1);
    EXPECT_EQ(top->text, "<cards/>");
    EXPECT_EQ(nested->done, 1);
    EXPECT_EQ(nested->text, "picture");
    clock.advance(1.0);
    EXPECT_EQ(top->total(), 1);  // exactly one outcome
}

// Every byte comes through, also of files larger than a read block, empty ones and binary ones.
TEST_F(DiskFileLoaderTest, ReadsWholeFilesOfAnySize) {
    for (const size_t size : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{200001}}) {
        std::string content(size, '\0');
        // The i / 256 part shifts every run of 256 bytes against the one before: byte 0 is 0, byte
        // 256 is 1. A pattern of i * 7 alone would repeat and could hide a misplaced run.
        for (size_t i = 0; i < size; ++i) content[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
        dir.writeText("root/blob.bin", content);
        auto o = loadInto(loader, "blob.bin");
        clock.advance(0.0);
        ASSERT_EQ(o->done, 1) << size;
        // Compared inside EXPECT_TRUE so that a failure prints the sizes and not the whole
        // content.
        EXPECT_TRUE(o->text == content) << size << " bytes: read " << o->text.size();
    }
}

TEST_F(DiskFileLoaderTest, MissingFilesAndFoldersFail) {
    // "minis" exists but is a folder, which must fail like a missing file.
    for (const char* path : {"nothing.xml", "minis/none.rys", "minis", "minis/"}) {
        auto o = loadInto(loader, path);
        EXPECT_EQ(o->total(), 0) << path;
        clock.advance(0.0);
        EXPECT_EQ(o->failed, 1) << path;
        EXPECT_EQ(o->done, 0) << path;
        EXPECT_FALSE(o->reason.empty()) << path;
    }
}

TEST_F(DiskFileLoaderTest, PathsLeavingTheRootFailWithoutReadingAnything) {
    // The length is given because the text holds a NUL: 9 characters, the NUL and 13 more make 23.
    // A C file call would stop at the NUL and see just cards.xml, which exists.
    const std::string withNul("cards.xml\0../secret.txt", 23);
    const std::string escapes[] = {
        "",
        "/etc/passwd",
        dir.file("secret.txt"),  // absolute path to a real file
        "../secret.txt",
        "minis/../../secret.txt",
        "..",
        "minis/..",
        "..\\secret.txt",
        "minis\\a1.rys",
        withNul,
    };
    // A refused path is reported like a failed read, on a later turn, so callers have one order of
    // events to handle.
    for (const auto& path : escapes) {
        auto o = loadInto(loader, path);
        EXPECT_EQ(o->total(), 0) << path;
        clock.advance(0.0);
        EXPECT_EQ(o->failed, 1) << path;
        EXPECT_EQ(o->done, 0) << path;
        EXPECT_EQ(o->text, "") << path;
    }
}

TEST(SafeRelativePath, AcceptsPackagedPathsOnly) {
    struct Case { std::string path; bool ok; };
    // Two dots are refused only as a whole path component: "a..b/c...d" passes, while "a/../b"
    // fails although it would stay inside the root. Backslashes are refused everywhere.
    const Case cases[] = {
        {"cards.xml", true},       {"sfx/cards/1/a3s2.sfx", true}, {"a..b/c...d", true},
        {"./content/x.rys", true}, {".hidden", true},               {"", false},
        {"/abs", false},           {"..", false},                   {"a/..", false},
        {"a/../b", false},         {"a\\b", false},                 {std::string("a\0b", 3), false},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::isSafeRelativePath(c.path), c.ok) << c.path;
}

TEST_F(DiskFileLoaderTest, ALoaderDestroyedBeforeDeliveryCallsNobody) {
    // This loader shares the fixture's scheduler, which outlives it, so the deliveries still
    // queued there must notice that the loader is gone.
    auto own = std::make_unique<rt::DiskFileLoader>(sched, dir.file("root"));
    auto ok = loadInto(*own, "cards.xml");
    auto missing = loadInto(*own, "nothing.xml");
    own.reset();
    clock.advance(0.0);
    EXPECT_EQ(ok->total(), 0);
    EXPECT_EQ(missing->total(), 0);
}

TEST_F(DiskFileLoaderTest, ALoadStartedFromACompletionIsDeliveredToo) {
    // Starts as an empty outcome so that the checks at the end have something to read even if the
    // completion never runs.
    auto second = std::make_shared<Outcome>();
    int firstDone = 0;
    loader.load(
        "cards.xml",
        [&](const Bytes&) {
            ++firstDone;
            second = loadInto(loader, "minis/a1.rys");
            EXPECT_EQ(second->total(), 0);  // not inside the nested load() either
        },
        nullptr);
    // The first turn delivers the outer load; the second leaves room for the one started during
    // it.
    clock.advance(0.0);
    clock.advance(0.0);
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(second->done, 1);
}

// ---------------------------------------------------------------- the test loader

TEST(TestFileLoader, ServesProvidedFilesAndKeepsOthersPending) {
    rt::TestFileLoader files;
    files.provideText("cards.xml", "<cards/>");
    // Without a scheduler this loader answers a provided file inside load() itself, unlike the
    // disk loader.
    auto served = loadInto(files, "cards.xml");
    auto other = loadInto(files, "minis/a1.rys");
    EXPECT_EQ(served->done, 1);
    EXPECT_EQ(served->text, "<cards/>");
    EXPECT_EQ(other->total(), 0);
    EXPECT_EQ(files.pending(), 1u);
    EXPECT_EQ(files.pending("minis/a1.rys"), 1u);
    // Settled requests stay in the list, in the order they were asked for.
    ASSERT_EQ(files.requests().size(), 2u);
    EXPECT_EQ(files.requests()[0].path, "cards.xml");
    EXPECT_TRUE(files.requests()[0].settled);
    EXPECT_FALSE(files.requests()[1].settled);

    // A file provided later serves the request waiting for it at once.
    files.provideText("minis/a1.rys", "pic");
    EXPECT_EQ(other->done, 1);
    EXPECT_EQ(other->text, "pic");
    EXPECT_EQ(files.pending(), 0u);
}

TEST(TestFileLoader, CompleteAndFailSettleTheOldestPendingRequestAtOnce) {
    rt::TestFileLoader files;
    auto first = loadInto(files, "a.sfx");
    auto second = loadInto(files, "a.sfx");
    EXPECT_EQ(files.pending("a.sfx"), 2u);

    // Two requests wait for the same path, and each call settles just one of them, the older
    // first.
    EXPECT_TRUE(files.complete("a.sfx", Bytes{'x'}));
    EXPECT_EQ(first->done, 1);
    EXPECT_EQ(first->text, "x");
    EXPECT_EQ(second->total(), 0);

    EXPECT_TRUE(files.fail("a.sfx", "gone"));
    EXPECT_EQ(second->failed, 1);
    EXPECT_EQ(second->reason, "gone");
    EXPECT_EQ(first->total(), 1);

    EXPECT_FALSE(files.complete("a.sfx", Bytes{}));  // nothing left to settle
    EXPECT_FALSE(files.fail("a.sfx"));
    EXPECT_FALSE(files.complete("never.asked", Bytes{}));
}

TEST(TestFileLoader, WithheldAndNonAutomaticRequestsWaitForTheTest) {
    rt::TestFileLoader files;
    files.provideText("cards.xml", "<cards/>");
    files.provideText("intro.rys", "pic");
    // Withholding wins over providing: the file is known, yet its request waits for complete().
    files.withhold("intro.rys");
    auto held = loadInto(files, "intro.rys");
    EXPECT_EQ(held->total(), 0);

    // Switches off automatic answers for the loads that follow, even of provided files.
    files.setAutoServe(false);
    auto manual = loadInto(files, "cards.xml");
    EXPECT_EQ(manual->total(), 0);
    EXPECT_EQ(files.pending(), 2u);

    EXPECT_TRUE(files.complete("intro.rys", Bytes{'p'}));
    EXPECT_EQ(held->done, 1);
    EXPECT_TRUE(files.complete("cards.xml", Bytes{'c'}));
    // The bytes come from complete(), not from the text provided earlier.
    EXPECT_EQ(manual->text, "c");
}

TEST(TestFileLoader, WithASchedulerServesOnTheNextTurn) {
    rt::VirtualClock clock;
    rt::Scheduler sched(clock);
    auto files = std::make_unique<rt::TestFileLoader>(sched);
    files->provideText("cards.xml", "<cards/>");
    auto o = loadInto(*files, "cards.xml");
    EXPECT_EQ(o->total(), 0);
    clock.advance(0.0);
    EXPECT_EQ(o->done, 1);

    // Loaded again after the first delivery, so that a request is under way when the loader is
    // destroyed.
    auto late = loadInto(*files, "cards.xml");
    files.reset();  // destroyed before delivery: nobody is called
    clock.advance(0.0);
    EXPECT_EQ(late->total(), 0);
}

}  // namespace
