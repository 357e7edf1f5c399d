#include "web/open_site.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "web/links.h"

namespace ashveil {
namespace {

// One request as the shell function saw it. The strings are copied inside
// the call, because OpenSite's temporaries are gone once it returns.
struct ShellCall {
  std::intptr_t owner;
  std::string operation;
  std::string file;
  bool parameters_present;
  std::string parameters;
  bool directory_present;
  std::string directory;
  int show_command;
};
std::vector<ShellCall> calls;
int binds = 0;

void* RecordingShell(void* owner, const char* operation, const char* file,
                     const char* parameters, const char* directory,
                     int show_command) {
  calls.push_back({reinterpret_cast<std::intptr_t>(owner), operation, file,
                   parameters != nullptr, parameters ? parameters : "",
                   directory != nullptr, directory ? directory : "",
                   show_command});
  return nullptr;
}

ShellExecuteFunction BindRecordingShell() {
  ++binds;
  return RecordingShell;
}

ShellExecuteFunction BindNothing() {
  ++binds;
  throw RuntimeError("Could not open the web page", "no shell");
}

class OpenSiteTest : public testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    binds = 0;
  }
};

TEST_F(OpenSiteTest, PassesTheSixArgumentsOfTheShellCall) {
  SiteOpener opener(BindRecordingShell);
  opener.OpenSite("https://example.org/x");
  ASSERT_EQ(calls.size(), 1u);
  const ShellCall& call = calls[0];
  EXPECT_EQ(call.owner, 1);
  EXPECT_EQ(call.operation, "Open");
  EXPECT_EQ(call.file, "https://example.org/x");
  EXPECT_TRUE(call.parameters_present);
  EXPECT_EQ(call.parameters, "");
  EXPECT_TRUE(call.directory_present);
  EXPECT_EQ(call.directory, "");
  EXPECT_EQ(call.show_command, 1);
}

TEST_F(OpenSiteTest, BindsOnceAndAsksTheShellAtEveryCall) {
  SiteOpener opener(BindRecordingShell);
  EXPECT_EQ(binds, 0);  // Nothing is bound before the first request.
  opener.OpenSite(std::string(DonationAddress()));
  opener.OpenSite(std::string(DonationAddress()));
  opener.OpenSite(std::string(WebsiteAddress()));
  EXPECT_EQ(binds, 1);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].file, DonationAddress());
  EXPECT_EQ(calls[1].file, DonationAddress());
  EXPECT_EQ(calls[2].file, WebsiteAddress());
}

TEST_F(OpenSiteTest, TheCallersStringIsUnchanged) {
  SiteOpener opener(BindRecordingShell);
  const std::string address(WebsiteAddress());
  std::string callers = address;
  opener.OpenSite(callers);
  EXPECT_EQ(callers, address);
}

TEST_F(OpenSiteTest, AShellThatCannotBeBoundIsARuntimeErrorEveryTime) {
  SiteOpener opener(BindNothing);
  EXPECT_THROW(opener.OpenSite("http:\\\\x"), RuntimeError);
  EXPECT_THROW(opener.OpenSite("http:\\\\x"), RuntimeError);
  EXPECT_TRUE(calls.empty());
}

TEST(Links, DonationAddressIsStoredExactly) {
  EXPECT_EQ(DonationAddress(),
            "https://www.paypal.com/cgi-bin/webscr?cmd=_donations&business="
            ASHVEIL_TEST_ACCOUNT_ENCODED
            "&lc=GB&item_name=Velk%20Projects&currency_code=USD"
            "&bn=PP%2dDonationsBF%3abtn_donateCC_LG%2egif%3aNonHosted");
}

TEST(Links, TheAccountIsPercentEncodedInLowerCase) {
  const std::string account = ASHVEIL_TEST_ACCOUNT_ENCODED;
  // Letters, digits, "-", "_" and escapes only; "@" became "%40".
  EXPECT_TRUE(std::regex_match(account,
                               std::regex("([A-Za-z0-9_-]|%[0-9a-f]{2})+")))
      << account;
  EXPECT_NE(account.find("%40"), std::string::npos);
}

TEST(Links, WebsiteIsHttpTwoBackslashesAndTheHost) {
  EXPECT_EQ(WebsiteAddress(), "http:\\\\" ASHVEIL_TEST_WEBSITE_HOST);
}

TEST(Links, EveryCharacterIsPlainAscii) {
  for (std::string_view address : {DonationAddress(), WebsiteAddress()}) {
    for (char c : address) {
      EXPECT_GT(static_cast<unsigned char>(c), 0x20) << address;
      EXPECT_LT(static_cast<unsigned char>(c), 0x7f) << address;
    }
  }
}

}  // namespace
}  // namespace ashveil
