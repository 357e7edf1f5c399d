#ifndef ASHVEIL_WEB_LINKS_H_
#define ASHVEIL_WEB_LINKS_H_

#include <string_view>

#include "app/form.h"

namespace ashveil {

// The donation page of the payment service. Every value of its query is
// stored already percent-encoded, with lower-case hex digits, and goes to
// the shell exactly as it stands here.
std::string_view DonationAddress();

// The maker's website: "http:", two backslashes, the host, nothing after.
// Browsers read the backslashes as slashes; they are kept as they are.
std::string_view WebsiteAddress();

// One link button and the address it opens.
struct Link {
  ControlId button;
  std::string_view (*address)();
};

inline constexpr Link kDonateLink = {ControlId::kCommand4, DonationAddress};
inline constexpr Link kWebsiteLink = {ControlId::kCommand5, WebsiteAddress};

}  // namespace ashveil

#endif  // ASHVEIL_WEB_LINKS_H_
