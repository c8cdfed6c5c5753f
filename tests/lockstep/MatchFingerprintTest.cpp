// Whole matches over the fingerprint set play exactly as recorded in fingerprints.txt: the same
// actions in the same order, results, final boards, random draws and refusals; and the set
// reaches every form of the turn actions.
#include "Fingerprint.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

const char* const kFile = KV_SOURCE_DIR "/tests/lockstep/fingerprints.txt";

struct Played {
    std::vector<lockstep::Fingerprint> prints;
    std::map<std::string, unsigned> forms;
};

// Every match of the set, played once for all the tests here.
const Played& played() {
    static const Played p = [] {
        Played out;
        for (const lockstep::FingerprintCase& c : lockstep::fingerprintCases())
            out.prints.push_back(lockstep::playForFingerprint(c, &out.forms));
        return out;
    }();
    return p;
}

TEST(MatchFingerprint, EveryMatchPlaysAsRecorded) {
    std::ifstream in(kFile);
    ASSERT_TRUE(in) << kFile;
    const auto stored = lockstep::readFingerprints(in);
    for (const lockstep::Fingerprint& now : played().prints) {
        SCOPED_TRACE(std::string(lockstep::transportName(now.of.transport)) + " seed " + std::to_string(now.of.seed));
        const lockstep::StoredFingerprint* was = lockstep::findFingerprint(stored, now.of);
        ASSERT_TRUE(was) << "not recorded: bench_lockstep --fingerprint " << kFile << " --write";
        EXPECT_EQ(lockstep::fingerprintDiff(*was, now), "");
    }
    EXPECT_EQ(stored.size(), played().prints.size()) << "the file records matches outside the set";
}

TEST(MatchFingerprint, TheSetReachesEveryForm) {
    EXPECT_EQ(lockstep::formsNeverReplayed(played().forms), std::vector<std::string>{});
}

TEST(MatchFingerprint, EachMatchEndsMirroredWithoutRefusals) {
    for (const lockstep::Fingerprint& f : played().prints) {
        SCOPED_TRACE(std::string(lockstep::transportName(f.of.transport)) + " seed " + std::to_string(f.of.seed));
        std::map<std::string, std::string> item(f.items.begin(), f.items.end());
        EXPECT_EQ(item["set-up"], "ended");
        EXPECT_EQ(item["mirrored"], "yes");
        EXPECT_TRUE(item["results"] == "win/lose" || item["results"] == "lose/win" || item["results"] == "draw/draw")
            << item["results"];
        EXPECT_EQ(item["refused"], "0/0");
    }
}

// The record survives its file: written and read back, every fingerprint compares equal.
TEST(MatchFingerprintFile, ReadsBackAsWritten) {
    lockstep::Fingerprint f;
    f.of = {lockstep::Transport::Duplicating, 12};
    f.items = {{"A sent", "am,66,y#ac|a1|1,2,3,4,My crew#P,a1,12"}, {"results", "win/lose"}, {"draws", "3/0"}};
    std::stringstream file;
    lockstep::writeFingerprints(file, {f});
    const auto back = lockstep::readFingerprints(file);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].hash, f.hash());
    EXPECT_EQ(lockstep::fingerprintDiff(back[0], f), "");

    lockstep::Fingerprint other = f;
    other.items[0].second = "am,66,y#ac|a1|1,2,3,4,My crew#P,a1,13";
    const std::string diff = lockstep::fingerprintDiff(back[0], other);
    EXPECT_NE(diff.find("A sent: action 3 of 3"), std::string::npos) << diff;
    EXPECT_NE(diff.find("[P,a1,12]"), std::string::npos) << diff;
    EXPECT_NE(diff.find("[P,a1,13]"), std::string::npos) << diff;
}

}  // namespace
