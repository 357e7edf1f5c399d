#ifndef ASHVEIL_WEB_LINKS_H_
#define ASHVEIL_WEB_LINKS_H_

#include <string_view>

namespace ashveil {

// The donation page of the payment service, as the build makes it from the
// maker's account (cmake/link_settings.cmake). Every value of its query is
// stored already percent-encoded, with lower-case hex digits, and goes to
// the shell exactly as it is stored.
std::string_view DonationAddress();

// The maker's website: "http:", two backslashes, the host, nothing after.
// Browsers read the backslashes as slashes; they are kept as they are.
std::string_view WebsiteAddress();

// A web page that a link button opens.
struct Link {
  std::string_view (*address)();
};

inline constexpr Link kDonateLink = {DonationAddress};
inline constexpr Link kWebsiteLink = {WebsiteAddress};

}  // namespace ashveil

#endif  // ASHVEIL_WEB_LINKS_H_
