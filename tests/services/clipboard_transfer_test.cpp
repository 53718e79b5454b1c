/*
 * Tests ClipboardTransfer, which copies a calculation into the clipboard protocol and pastes from
 * it through a calculation server made on demand by a factory. FakeServer logs into the fixture's
 * calls vector next to RecordingTransfer's Load and Store entries, so one vector shows the order
 * of server and form calls. Copy is expected to prepare the clipboard, then store the form into
 * the clipboard protocol. Paste asks the server to copy from the clipboard and reloads the form
 * only when the result counts as a transfer. The factory counts how many servers it makes, which
 * shows when a server is kept and when one is sought again.
 */
#include "services/clipboard_transfer.h"
#include "services_fixture.h"

#include <gtest/gtest.h>

namespace partcalc::testing {
namespace {

// A calculation server that logs its calls and answers Paste from a script.
struct FakeServer : CalcServer {
    // Refers to the fixture's call log, so a FakeServer must not outlive the test that made it.
    std::vector<std::string>& log;
    std::optional<ClipboardCopy> answer;
    FakeServer(std::vector<std::string>& calls, std::optional<ClipboardCopy> reply)
        : log(calls), answer(std::move(reply)) {}
    // Never refuses, so copy always goes on to the store.
    bool PrepareClipboard(const std::string& caption) override {
        log.push_back("PrepareClipboard " + caption);
        return true;
    }
    // Returns the scripted reply; nullopt stands for a failed call.
    std::optional<ClipboardCopy> CopyFromClipboard(const std::string& protocol,
                                                   const std::string& identifier,
                                                   const std::string& caption) override {
        log.push_back("CopyFromClipboard " + protocol + " " + identifier + " " + caption);
        return answer;
    }
};

class ClipboardTransferTest : public ::testing::Test, public ServicesFixture {
protected:
    // Each factory call increments serversMade. The factory returns null when serverExists is
    // false; otherwise it copies answer at the moment the server is made, so a test must set
    // answer before the first server is created.
    ClipboardTransfer Transfer(bool serverExists) {
        return ClipboardTransfer(session, RecordingTransfer(),
                                 [this, serverExists]() -> std::unique_ptr<CalcServer> {
                                     ++serversMade;
                                     if (!serverExists) {
                                         return nullptr;
                                     }
                                     return std::make_unique<FakeServer>(calls, answer);
                                 });
    }

    int serversMade = 0;
    std::optional<ClipboardCopy> answer;
};

// The clipboard file starts with stale [Returns] and [Values] sections; after a copy, neither
// section is left. Two copies in a row must each prepare, then store.
TEST_F(ClipboardTransferTest, CopyMakesTheClipboardAnewTellsTheServerThenStores) {
    WriteFile(SessionFile("VOKCLIP"), "[Returns]\nUsedLinkage=old\n[Values]\nx=1\n");
    ClipboardTransfer transfer = Transfer(true);

    transfer.CopyCalculation("TEMPLATECALCULATION", "Part calculation 1");
    transfer.CopyCalculation("TEMPLATECALCULATION", "Part calculation 1");

    // Only one server is made for both copies: a server that was found is kept.
    EXPECT_EQ(serversMade, 1);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"PrepareClipboard Part calculation 1", "Store VOKCLIP",
                                        "PrepareClipboard Part calculation 1", "Store VOKCLIP"}));
    const std::string clip = SessionFile("VOKCLIP");
    EXPECT_EQ(ReadIniString(clip, "Object", "Object", ""), "TEMPLATECALCULATION");
    EXPECT_EQ(ReadIniString(clip, "Stored", "Mark", ""), "from the form");
    EXPECT_EQ(ReadIniString(clip, "Returns", "UsedLinkage", "gone"), "gone");
    EXPECT_EQ(ReadIniString(clip, "Values", "x", "gone"), "gone");
}

// With no server, copy still stores into the clipboard protocol and paste logs nothing. A second
// server is sought by the paste, so a failure is not remembered.
TEST_F(ClipboardTransferTest, WithoutServerCopyStillStoresAndTheNextUseTriesAgain) {
    ClipboardTransfer transfer = Transfer(false);
    transfer.CopyCalculation("TEMPLATECALCULATION", "c");
    transfer.PasteCalculation("TARK", "c");
    EXPECT_EQ(serversMade, 2);
    EXPECT_FALSE(transfer.HasCalcServer());
    EXPECT_EQ(calls, std::vector<std::string>{"Store VOKCLIP"});
    EXPECT_EQ(ReadIniString(SessionFile("VOKCLIP"), "Object", "Object", ""), "TEMPLATECALCULATION");
    // An empty value, rather than the default "missing", shows that paste writes an empty [Data]
    // UsedLinkage into the host protocol even without a server.
    EXPECT_EQ(ReadIniString(SessionFile("HOSTCALC"), "Data", "UsedLinkage", "missing"), "");
}

// loads tells whether a Load follows the server call. protocolAfter is the session's protocol name
// after the paste, and it is also the protocol that is loaded.
struct PasteCase {
    const char* name;
    std::optional<ClipboardCopy> answer;
    const char* linkage; // null: no [Returns] UsedLinkage in the clipboard
    bool loads;
    const char* protocolAfter;
};

// Results 1 and -1 count as a transfer; 0, 65536 and a failed call do not. An empty or missing
// UsedLinkage in the clipboard also blocks the reload. A protocol name from the server replaces
// the session's only when it stays inside the temp folder; otherwise HOSTCALC is kept and loaded.
TEST_F(ClipboardTransferTest, PasteRefillsTheFormOnlyAfterAReportedTransfer) {
    const PasteCase cases[] = {
        {"transfer", ClipboardCopy{1, "HOSTCALC"}, "L1", true, "HOSTCALC"},
        {"negative result counts", ClipboardCopy{-1, "HOSTCALC"}, "L1", true, "HOSTCALC"},
        {"result 0", ClipboardCopy{0, "HOSTCALC"}, "L1", false, "HOSTCALC"},
        {"result beyond 16 bits", ClipboardCopy{65536, "HOSTCALC"}, "L1", false, "HOSTCALC"},
        {"failed call", std::nullopt, "L1", false, "HOSTCALC"},
        {"empty linkage", ClipboardCopy{1, "HOSTCALC"}, "", false, "HOSTCALC"},
        {"no linkage", ClipboardCopy{1, "HOSTCALC"}, nullptr, false, "HOSTCALC"},
        {"server names another protocol", ClipboardCopy{1, "OTHER"}, "L1", true, "OTHER"},
        {"unsafe name is not taken", ClipboardCopy{1, "../../etc/x"}, "L1", true, "HOSTCALC"},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        session.ProtocolName = "HOSTCALC";
        // Each case resets the host's linkage to "before" and deletes the clipboard file, so the
        // "no linkage" case has no [Returns] key at all.
        WriteFile(SessionFile("HOSTCALC"), "[Data]\nUsedLinkage=before\n");
        std::filesystem::remove(SessionFile("VOKCLIP"));
        if (c.linkage != nullptr) {
            WriteIniString(SessionFile("VOKCLIP"), "Returns", "UsedLinkage", c.linkage);
        }
        answer = c.answer;
        ClipboardTransfer transfer = Transfer(true);

        transfer.PasteCalculation("TARK", "caption");

        ASSERT_FALSE(calls.empty());
        // The first call always passes the session's current protocol, the identifier and the
        // caption.
        EXPECT_EQ(calls.front(), "CopyFromClipboard HOSTCALC TARK caption");
        EXPECT_EQ(calls.size() == 2 && calls[1] == "Load " + std::string(c.protocolAfter), c.loads);
        EXPECT_EQ(calls.size(), c.loads ? 2U : 1U);
        EXPECT_EQ(session.ProtocolName, c.protocolAfter);
        // The host protocol's UsedLinkage is emptied in every case, whether or not the form is
        // reloaded.
        EXPECT_EQ(ReadIniString(SessionFile("HOSTCALC"), "Data", "UsedLinkage", "missing"), "");
    }
}

// An empty identifier returns before any server is made or any file is written.
TEST_F(ClipboardTransferTest, PasteWithoutIdentifierDoesNothing) {
    ClipboardTransfer transfer = Transfer(true);
    transfer.PasteCalculation("", "caption");
    EXPECT_EQ(serversMade, 0);
    EXPECT_FALSE(std::filesystem::exists(SessionFile("HOSTCALC")));
}

// A clipboard protocol name with "../" would lead out of the temp folder. Copy then neither
// prepares the clipboard nor stores, and nothing is created beside the temp folder.
TEST_F(ClipboardTransferTest, AClipboardNameLeadingOutOfTheTempDirectoryIsNotUsed) {
    session.ClipProtocolName = "../OUTSIDE";
    ClipboardTransfer transfer = Transfer(true);
    transfer.CopyCalculation("TEMPLATECALCULATION", "c");
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "OUTSIDE.tmp"));
}

} // namespace
} // namespace partcalc::testing
