#include "web/open_site.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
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

// A shell that notes every call it gets, and how often it was bound.
class OpenSiteTest : public testing::Test {
 protected:
  ShellBinder RecordingShell() {
    return [this]() -> ShellExecuteFunction {
      ++binds_;
      return [this](void* owner, const char* operation, const char* file,
                    const char* parameters, const char* directory,
                    int show_command) -> void* {
        calls_.push_back({reinterpret_cast<std::intptr_t>(owner), operation,
                          file, parameters != nullptr,
                          parameters ? parameters : "", directory != nullptr,
                          directory ? directory : "", show_command});
        return nullptr;
      };
    };
  }

  ShellBinder NoShell() {
    return [this]() -> ShellExecuteFunction {
      ++binds_;
      throw RuntimeError("Could not open the web page", "no shell",
                         "Install one.");
    };
  }

  std::vector<ShellCall> calls_;
  int binds_ = 0;
};

TEST_F(OpenSiteTest, PassesTheSixArgumentsOfTheShellCall) {
  SiteOpener opener(RecordingShell());
  opener.OpenSite("https://example.org/x");
  ASSERT_EQ(calls_.size(), 1u);
  const ShellCall& call = calls_[0];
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
  SiteOpener opener(RecordingShell());
  EXPECT_EQ(binds_, 0);  // Nothing is bound before the first request.
  opener.OpenSite(std::string(DonationAddress()));
  opener.OpenSite(std::string(DonationAddress()));
  opener.OpenSite(std::string(WebsiteAddress()));
  EXPECT_EQ(binds_, 1);
  ASSERT_EQ(calls_.size(), 3u);
  EXPECT_EQ(calls_[0].file, DonationAddress());
  EXPECT_EQ(calls_[1].file, DonationAddress());
  EXPECT_EQ(calls_[2].file, WebsiteAddress());
}

TEST_F(OpenSiteTest, TheCallersStringIsUnchanged) {
  SiteOpener opener(RecordingShell());
  const std::string address(WebsiteAddress());
  std::string callers = address;
  opener.OpenSite(callers);
  EXPECT_EQ(callers, address);
}

TEST_F(OpenSiteTest, AShellThatCannotBeBoundIsARuntimeErrorEveryTime) {
  SiteOpener opener(NoShell());
  EXPECT_THROW(opener.OpenSite("http:\\\\x"), RuntimeError);
  EXPECT_THROW(opener.OpenSite("http:\\\\x"), RuntimeError);
  EXPECT_TRUE(calls_.empty());
}

// The build's own settings, as the maker gave them to CMake.
constexpr std::string_view kAccount = ASHVEIL_TEST_DONATION_ACCOUNT;
constexpr std::string_view kHost = ASHVEIL_TEST_WEBSITE_HOST;

bool DefaultSettings() {
  return kAccount == "donations@example.org" && kHost == "www.example.org";
}

TEST(Links, TheDefaultDonationAddressIsExactlyThePaymentServicesPage) {
  if (!DefaultSettings()) GTEST_SKIP() << "built for " << kAccount;
  EXPECT_EQ(DonationAddress(),
            "https://www.paypal.com/cgi-bin/webscr?cmd=_donations"
            "&business=donations%40example%2eorg&lc=GB"
            "&item_name=Velk%20Projects&currency_code=USD"
            "&bn=PP%2dDonationsBF%3abtn_donateCC_LG%2egif%3aNonHosted");
}

TEST(Links, TheDefaultWebsiteIsHttpTwoBackslashesAndTheHost) {
  if (!DefaultSettings()) GTEST_SKIP() << "built for " << kHost;
  EXPECT_EQ(WebsiteAddress(), "http:\\\\www.example.org");
}

// Undoes the percent-encoding of one query value; nothing else is
// decoded. Returns nothing for an escape that is not two lower-case hex
// digits, as the payment service expects them.
std::optional<std::string> Decoded(std::string_view value) {
  std::string plain;
  for (std::size_t at = 0; at < value.size(); ++at) {
    if (value[at] != '%') {
      plain.push_back(value[at]);
      continue;
    }
    const auto digit = [&](std::size_t i) -> int {
      if (i >= value.size()) return -1;
      const char c = value[i];
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      return -1;
    };
    const int high = digit(at + 1);
    const int low = digit(at + 2);
    if (high < 0 || low < 0) return std::nullopt;
    plain.push_back(static_cast<char>(high * 16 + low));
    at += 2;
  }
  return plain;
}

// For whatever settings the build was given: the page's fixed parts
// around the account, and an account that decodes to the one configured,
// with its "@" and dots encoded.
TEST(Links, TheDonationAddressCarriesTheConfiguredAccountEncoded) {
  const std::string_view head =
      "https://www.paypal.com/cgi-bin/webscr?cmd=_donations&business=";
  const std::string_view tail =
      "&lc=GB&item_name=Velk%20Projects&currency_code=USD"
      "&bn=PP%2dDonationsBF%3abtn_donateCC_LG%2egif%3aNonHosted";
  const std::string_view address = DonationAddress();
  ASSERT_GT(address.size(), head.size() + tail.size());
  ASSERT_EQ(address.substr(0, head.size()), head);
  ASSERT_EQ(address.substr(address.size() - tail.size()), tail);
  const std::string_view account =
      address.substr(head.size(), address.size() - head.size() - tail.size());
  EXPECT_TRUE(std::regex_match(std::string(account),
                               std::regex("([A-Za-z0-9_-]|%[0-9a-f]{2})+")))
      << account;
  EXPECT_EQ(Decoded(account), std::string(kAccount));
}

TEST(Links, TheWebsiteIsHttpTwoBackslashesAndTheConfiguredHost) {
  EXPECT_EQ(WebsiteAddress(), "http:\\\\" + std::string(kHost));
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
