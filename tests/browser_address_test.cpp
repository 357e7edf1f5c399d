/*
 * Checks how an address that may be written with backslashes is turned into the form a browser
 * would read. After an http or https scheme, backslashes become slashes up to the first question
 * mark or hash, and all else comes back as it was. A table drives BrowserAddress with literal
 * strings, and a last test feeds it the addresses the build itself carries, with the expected host
 * taken from a macro.
 */
#include "web/browser_address.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/named_cases.h"
#include "web/links.h"

namespace ashveil {
namespace {

// A row gives its name first, because the base is initialised ahead of the two fields.
struct AddressCase : NamedCase {
  const char* address;
  const char* read;
};

using BrowserAddressTest = CasesOf<testing::Test, AddressCase>;

TEST_P(BrowserAddressTest, ReadsAsABrowserDoes) {
  EXPECT_EQ(BrowserAddress(GetParam().address), GetParam().read);
}

// The raw strings hold each backslash as a single character. In QueryAndFragmentKeepTheirs the
// three backslashes before the question mark turn, while the one in the query and the one in the
// fragment stay. The httpx row fails if only the first four letters are compared, and the last two
// rows are too short to hold a scheme and its colon.
INSTANTIATE_TEST_SUITE_P(
    Addresses, BrowserAddressTest,
    ::testing::Values(
        AddressCase{"TheWebsite", R"(http:\\www.example.org)",
                    "http://www.example.org"},
        AddressCase{"TheDonationPageByteForByte",
                    "https://www.paypal.com/cgi-bin/webscr?cmd=_donations"
                    "&business=donations%40example%2eorg&lc=GB"
                    "&item_name=Velk%20Projects&currency_code=USD"
                    "&bn=PP%2dDonationsBF%3abtn_donateCC_LG%2egif%3aNonHosted",
                    "https://www.paypal.com/cgi-bin/webscr?cmd=_donations"
                    "&business=donations%40example%2eorg&lc=GB"
                    "&item_name=Velk%20Projects&currency_code=USD"
                    "&bn=PP%2dDonationsBF%3abtn_donateCC_LG%2egif%3aNonHosted"},
        AddressCase{"HostWithAPath",
                    R"(http:\\www.example.org\ashveil\news.html)",
                    "http://www.example.org/ashveil/news.html"},
        AddressCase{"Https", R"(https:\\shop.example.org\)",
                    "https://shop.example.org/"},
        AddressCase{"SchemeInCapitals", R"(HTTP:\\WWW.Example.org)",
                    "HTTP://WWW.Example.org"},
        AddressCase{"SlashesAndBackslashesMixed",
                    R"(http:/\www.example.org/a\b)",
                    "http://www.example.org/a/b"},
        AddressCase{"QueryAndFragmentKeepTheirs",
                    R"(http:\\www.example.org\a?q=b\c#d\e)",
                    R"(http://www.example.org/a?q=b\c#d\e)"},
        AddressCase{"FragmentKeepsItsOwn", R"(http:\\www.example.org\a#b\c)",
                    R"(http://www.example.org/a#b\c)"},
        AddressCase{"OtherSchemeUnchanged", R"(ftp:\\files.example.org\a)",
                    R"(ftp:\\files.example.org\a)"},
        AddressCase{"SchemeThatOnlyBeginsWithHttp",
                    R"(httpx:\\www.example.org)", R"(httpx:\\www.example.org)"},
        AddressCase{"NoScheme", R"(www.example.org\a)", R"(www.example.org\a)"},
        AddressCase{"SchemeAlone", "http", "http"},
        AddressCase{"Empty", "", ""}),
    ByName());

// The build's own addresses, whatever the maker's settings: the website
// reads as "http://" and the configured host, the donation page as it is.
TEST(BrowserAddress, TheWebsiteReadsWithSlashesAndTheDonationPageAsItIs) {
  EXPECT_EQ(BrowserAddress(WebsiteAddress()),
            "http://" + std::string(ASHVEIL_TEST_WEBSITE_HOST));
  // Compared with itself, so the check holds for whichever donation address is configured.
  EXPECT_EQ(BrowserAddress(DonationAddress()), DonationAddress());
}

}  // namespace
}  // namespace ashveil
